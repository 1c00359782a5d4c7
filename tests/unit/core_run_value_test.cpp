/*
 * Checks the command text that starts the program and the test of whether a stored text names a
 * given exe. RunCommandFor writes the path in quotes, and RunValueNamesExe has to accept what it
 * wrote. Paths are wide strings, so letters outside the ANSI code page survive. SameFileName, the
 * comparison without regard to case, is checked by itself in both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/run_value.h"

namespace {

TEST(CoreRunValue, CommandQuotesThePath) {
    EXPECT_EQ(lf::RunCommandFor(L"C:\\My Photos\\Lumiframe.exe"), L"\"C:\\My Photos\\Lumiframe.exe\"");
    // What the program writes is read back as naming it.
    const std::wstring exe = L"C:\\Users\\\x0141ukasz\\Lumiframe.exe";
    EXPECT_TRUE(lf::RunValueNamesExe(lf::RunCommandFor(exe), exe));
}

// Outer spaces are ignored. A quoted path ends at its closing quote, or at the end of the text if
// there is none, and whatever follows the quote is ignored. An unquoted text is compared whole,
// because its path may contain spaces and nothing marks where arguments would begin.
TEST(CoreRunValue, NamesThisExe) {
    const std::wstring exe = L"C:\\Program Files\\Lumiframe\\Lumiframe.exe";
    struct Row {
        const wchar_t* value;
        bool names;
    };
    static const Row rows[] = {
        {L"\"C:\\Program Files\\Lumiframe\\Lumiframe.exe\"", true},
        {L"\"c:\\program files\\LUMIFRAME\\lumiframe.EXE\"", true},
        {L"  \"C:\\Program Files\\Lumiframe\\Lumiframe.exe\"  ", true},
        {L"\"C:\\Program Files\\Lumiframe\\Lumiframe.exe\" /tray", true},   // arguments are the program's
        {L"C:\\Program Files\\Lumiframe\\Lumiframe.exe", true},             // unquoted, the whole text
        {L"\"C:\\Program Files\\Lumiframe\\Lumiframe.exe", true},           // unclosed quote to the end
        {L"\"D:\\Lumiframe\\Lumiframe.exe\"", false},                       // a copy elsewhere
        {L"\"C:\\Program Files\\Lumiframe\\Lumiframe.exe.bak\"", false},
        {L"\"C:\\Program Files\\Lumiframe\\Lumiframe\"", false},
        {L"C:\\Program Files\\Lumiframe\\Lumiframe.exe /tray", false},      // unquoted: no split on a guess
        {L"\"\"", false},
        {L"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.value)));
        EXPECT_EQ(lf::RunValueNamesExe(r.value, exe), r.names);
    }
}

// Flipping the 0x20 bit would be too broad: '[' and '{' differ by just that, as do × and ÷, yet
// neither is a case pair. A trailing backslash counts as a difference here, whereas lf::PathKey
// drops it.
TEST(CoreRunValue, CaseFoldsLettersOnly) {
    struct Row {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    static const Row rows[] = {
        {L"C:\\\x00C9t\x00E9\\a.exe", L"c:\\\x00E9T\x00C9\\A.EXE", true},     // Été
        {L"C:\\\x0424\x043E\x0442\x043E", L"C:\\\x0444\x041E\x0422\x041E", true},  // Фото
        {L"C:\\\x0391\x03B2", L"C:\\\x03B1\x0392", true},
        {L"C:\\\xFF21\xFF42", L"C:\\\xFF41\xFF22", true},                     // full-width Ab
        {L"C:\\\x5199\x771F", L"C:\\\x5199\x771F", true},                     // 写真
        {L"C:\\a\x00F7", L"C:\\a\x00D7", false},                              // ÷ and × are no pair
        {L"C:\\a[", L"C:\\a{", false},                                        // not letters
        {L"C:\\a", L"C:\\a\\", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.a)));
        EXPECT_EQ(lf::SameFileName(r.a, r.b), r.same);
        // The swapped call makes sure that the order of the arguments does not matter.
        EXPECT_EQ(lf::SameFileName(r.b, r.a), r.same);
    }
}

}  // namespace
