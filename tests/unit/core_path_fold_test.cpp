#include <gtest/gtest.h>

#include <string>

#include "core/path_key.h"
#include "core/run_value.h"

namespace {

// The list's paths and the Run value are compared by one fold: each pair is
// the same name for both, or a different one for both.
TEST(CorePathFold, ListAndRunValueFoldLettersAlike) {
    struct Row {
        const char16_t* a;
        const char16_t* b;
        bool same;
    };
    static const Row rows[] = {
        {u"Ā", u"ā", true},
        {u"Ά", u"ά", true},
        {u"Ⅰ", u"ⅰ", true},
        {u"Ÿ", u"ÿ", true},
        {u"Σ", u"ς", true},
        {u"Ґ", u"ґ", true},
        {u"Ƒ", u"ƒ", true},
        {u"Ơ", u"ơ", true},
        {u"Ǎ", u"ǎ", true},
        {u"Ș", u"ș", true},
        {u"Ạ", u"ạ", true},
        {u"Ա", u"ա", true},
        {u"Ⓐ", u"ⓐ", true},
        {u"Ｚ", u"ｚ", true},
        // Letters whose capital is another letter's, and no two-letter capitals.
        {u"I", u"ı", false},
        {u"İ", u"i", false},
        {u"S", u"ſ", false},
        {u"Μ", u"µ", false},
        {u"ẞ", u"ß", false},
        {u"SS", u"ß", false},
        {u"\u212A", u"k", false},  // the Kelvin sign
        {u"\u212B", u"\u00E5", false},  // the Angstrom sign
        {u"Ǆ", u"ǅ", false},  // a title case is no small letter
        {u"Β", u"ϐ", false},
        {u"Ａ", u"a", false},
        {u"×", u"÷", false},
    };
    for (const Row& r : rows) {
        std::u16string a = std::u16string(u"C:\\") + r.a + u"\\Lumiframe.exe";
        std::u16string b = std::u16string(u"C:\\") + r.b + u"\\Lumiframe.exe";
        std::wstring wa(a.begin(), a.end()), wb(b.begin(), b.end());
        SCOPED_TRACE(testing::PrintToString(wa) + " / " + testing::PrintToString(wb));
        EXPECT_EQ(lf::PathKey(a) == lf::PathKey(b), r.same);
        EXPECT_EQ(lf::SameFileName(wa, wb), r.same);
        EXPECT_EQ(lf::SameFileName(wb, wa), r.same);
    }
}

// The exe in a folder named Ⅰ is the one a Run value spelling it ⅰ starts.
TEST(CorePathFold, RunValueNamesTheExeInAnotherCase) {
    EXPECT_TRUE(lf::RunValueNamesExe(L"\"C:\\\x2170\\Lumiframe.exe\"", L"C:\\\x2160\\Lumiframe.exe"));
    EXPECT_TRUE(lf::RunValueNamesExe(L"\"c:\\\x0101\\LUMIFRAME.EXE\"", L"C:\\\x0100\\Lumiframe.exe"));
}

}  // namespace
