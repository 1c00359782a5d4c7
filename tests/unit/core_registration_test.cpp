#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/path_key.h"
#include "core/registration.h"

namespace {

// Slashes become backslashes and a trailing one is dropped, except after a drive root. Case pairs
// do not lie at one fixed distance: Ÿ is U+0178 and ÿ is U+00FF, while × and ÷ are 32 apart like
// letters yet must differ.
TEST(CorePathKey, SamePathsAsWindowsSeesThem) {
    struct Row { std::u16string a, b; bool same; };
    const Row rows[] = {
        {u"C:\\Photos\\a.JPG", u"c:\\photos\\A.jpg", true},
        {u"C:/Photos/a.jpg", u"C:\\Photos\\a.jpg", true},
        {u"C:\\Photos\\", u"C:\\Photos", true},
        {u"C:\\", u"c:\\", true},
        {u"C:\\", u"C:", false},  // the drive's current folder
        {u"\\\\server\\Share\\x.jpg", u"\\\\SERVER\\share\\X.JPG", true},
        {u"C:\\Été\\Œuvre.jpg", u"C:\\éTÉ\\œUVRE.JPG", true},
        {u"C:\\ÿ.jpg", u"C:\\Ÿ.jpg", true},
        {u"C:\\Ĺ.jpg", u"C:\\ĺ.jpg", true},
        {u"C:\\Žž.jpg", u"C:\\žŽ.jpg", true},
        {u"C:\\αβγ\\ς.jpg", u"C:\\ΑΒΓ\\Σ.jpg", true},
        {u"C:\\ά.jpg", u"C:\\Ά.jpg", true},
        {u"C:\\ёж.jpg", u"C:\\ЁЖ.jpg", true},
        {u"C:\\ａｂｃ.jpg", u"C:\\ＡＢＣ.jpg", true},
        {u"C:\\ⅰⅱ.jpg", u"C:\\ⅠⅡ.jpg", true},
        // Kana and kanji have no case; full-width and half-width differ.
        {u"C:\\写真\\あ.jpg", u"C:\\写真\\ア.jpg", false},
        {u"C:\\ａ.jpg", u"C:\\a.jpg", false},
        {u"C:\\ß.jpg", u"C:\\SS.jpg", false},
        {u"C:\\a.jpg", u"C:\\a.jpeg", false},
        {u"C:\\÷.jpg", u"C:\\×.jpg", false},
    };
    for (const Row& r : rows) {
        // The label narrows each UTF-16 unit to a char, so only ASCII paths read as written; the
        // comparison uses the full units.
        SCOPED_TRACE(std::string(r.a.begin(), r.a.end()));
        EXPECT_EQ(lf::PathKey(r.a) == lf::PathKey(r.b), r.same);
    }
}

TEST(CorePathKey, SetTakesEachKeyOnceAndNoEmptyOne) {
    lf::PathSet set;
    EXPECT_TRUE(set.Insert(lf::PathKey(u"C:\\a.jpg")));
    EXPECT_FALSE(set.Insert(lf::PathKey(u"c:/A.JPG")));
    EXPECT_FALSE(set.Insert(u""));
    EXPECT_EQ(set.size(), 1u);
}

TEST(CoreRegistration, PhotoNames) {
    const std::vector<std::string> exts{"jpg", "jpeg", "bmp"};
    struct Row { std::u16string name; bool photo; };
    const Row rows[] = {
        {u"a.jpg", true},     {u"A.JPG", true},       {u"写真.Jpeg", true}, {u"x.tar.bmp", true},
        {u".jpg", false},     {u"a.jpg.txt", false},  {u"ajpg", false},     {u"a.jp", false},
        {u"a.jpgx", false},   {u"a.ｊｐｇ", false},  {u"", false},       {u"abjpg", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name.begin(), r.name.end()));
        EXPECT_EQ(lf::HasExtension(r.name, exts), r.photo);
    }
}

// A key as the program makes one, for ASCII paths already full.
std::u16string Key(const std::string& path) {
    // Copying char by char widens ASCII correctly and nothing beyond it. An empty path gives an
    // empty key, which PathSet refuses.
    return path.empty() ? u"" : lf::PathKey(std::u16string(path.begin(), path.end()));
}

TEST(CoreRegistration, AppendsEachPathOnce) {
    struct Row {
        std::string text;
        std::vector<std::string> found;
        std::string after;
        int added, already;
    };
    const Row rows[] = {
        {"", {"C:\\p\\a.jpg", "C:\\p\\b.jpg"}, "C:\\p\\a.jpg\r\nC:\\p\\b.jpg\r\n", 2, 0},
        {"C:\\P\\A.JPG\r\n", {"c:\\p\\a.jpg", "C:\\p\\b.jpg"}, "C:\\P\\A.JPG\r\nC:\\p\\b.jpg\r\n", 1, 1},
        {"", {"C:\\p\\a.jpg", "C:/P/a.jpg"}, "C:\\p\\a.jpg\r\n", 1, 1},
        // A last line without its break keeps its own line.
        {"C:\\x.jpg", {"C:\\y.jpg"}, "C:\\x.jpg\r\nC:\\y.jpg\r\n", 1, 0},
        {"C:\\x.jpg", {"C:\\X.jpg"}, "C:\\x.jpg", 0, 1},
        // An empty line of the list is no path that a found one could be.
        {"\r\nC:\\x.jpg\r\n", {"C:\\y.jpg"}, "\r\nC:\\x.jpg\r\nC:\\y.jpg\r\n", 1, 0},
        {"C:\\x.jpg\r\n", {}, "C:\\x.jpg\r\n", 0, 0},
        {"C:\\x.jpg\r\nC:\\y.jpg\r\nC:\\z.jpg\r\n", {"C:\\Z.JPG", "C:\\w.jpg", "C:\\x.jpg", "C:\\w.jpg"},
         "C:\\x.jpg\r\nC:\\y.jpg\r\nC:\\z.jpg\r\nC:\\w.jpg\r\n", 1, 3},
        // An entry too long for the platform is the path it reads back.
        {"C:\\" + std::string(4093, 'a') + "bc\r\n", {"C:\\" + std::string(4093, 'a')},
         "C:\\" + std::string(4093, 'a') + "bc\r\n", 0, 1},
        // A path without a key is appended every time.
        {"\r\n", {"", ""}, "\r\n\r\n\r\n", 2, 0},
    };
    // In one go, and a few keys at a time as a slice would take them.
    for (int count : {INT_MAX, 1, 2, 3}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.text.substr(0, 40) + " @" + std::to_string(count));
            std::string text = r.text;
            lf::Appended result;
            if (count == INT_MAX) {
                result = lf::AppendNew(text, r.found, Key);
            } else {
                lf::NewEntries entries(text, Key);
                int calls = 0;
                while (entries.Work(r.found, count)) ++calls;
                EXPECT_LE(calls, 20);
                result = entries.Append(r.found);
                text = entries.TakeList();
            }
            EXPECT_EQ(text, r.after);
            EXPECT_EQ(result.added, r.added);
            EXPECT_EQ(result.already, r.already);
        }
    }
}

// More found, and the list changed, while the keys were worked out: what is
// appended is what AppendNew appends to the list as it is at the end.
TEST(CoreRegistration, NewEntriesFollowTheFindAndTheList) {
    std::vector<std::string> found{"C:\\a.jpg", "C:\\b.jpg"};
    lf::NewEntries grown("C:\\c.jpg\r\nC:\\a.jpg\r\n", Key);
    EXPECT_TRUE(grown.Work(found, 3));  // both found keys and the list's first entry
    found.push_back("C:\\C.jpg");     // in the list, where the keys have passed already
    found.push_back("C:\\d.jpg");
    while (grown.Work(found, 1)) {
    }
    lf::Appended result = grown.Append(found);
    EXPECT_EQ(grown.TakeList(), "C:\\c.jpg\r\nC:\\a.jpg\r\nC:\\b.jpg\r\nC:\\d.jpg\r\n");
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.already, 2);

    lf::NewEntries changed("C:\\c.jpg\r\nC:\\a.jpg\r\n", Key);
    while (changed.Work(found, 1)) {
    }
    changed.Restart("C:\\d.jpg");  // a.jpg and c.jpg taken out of the list meanwhile
    while (changed.Work(found, 1)) {
    }
    result = changed.Append(found);
    EXPECT_EQ(changed.TakeList(), "C:\\d.jpg\r\nC:\\a.jpg\r\nC:\\b.jpg\r\nC:\\C.jpg\r\n");
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.already, 1);
}

TEST(CoreRegistration, SummaryBox) {
    struct Row {
        lf::Appended result;
        int unnamed;
        const char* text;
    };
    const Row rows[] = {
        {{3, 0}, 0, "3 件の画像を登録しました。"},
        {{7, 3}, 0, "7 件の画像を登録しました。（3 件は登録済みです）"},
        {{0, 2}, 1,
         "新しく登録する画像はありませんでした。（2 件は登録済みです）\r\n"
         "ファイル名にこのシステムで扱えない文字があるため、1 件は登録できませんでした。"},
        {{0, 0}, 0, "新しく登録する画像はありませんでした。"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(lf::RegistrationSummary(r.result, r.unnamed), r.text);
    }
}

}  // namespace
