#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/photo_list.h"

using namespace std::string_literals;

namespace {

TEST(CorePhotoList, CountAndEntries) {
    struct Row { std::string text; std::vector<std::string> lines; };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},
        {"a\rb\nc", {"a\rb\nc"}},
        {"C:\\表\\x.jpg\r\nD:\\ソ.jpg", {"C:\\表\\x.jpg", "D:\\ソ.jpg"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const int n = static_cast<int>(r.lines.size());
        ASSERT_EQ(lf::LineCount(r.text), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(lf::LineAt(r.text, i), r.lines[i]) << i;
        EXPECT_EQ(lf::LineAt(r.text, -1), "");
        EXPECT_EQ(lf::LineAt(r.text, n), "");
        EXPECT_EQ(lf::LineAt(r.text, INT_MAX), "");
    }
}

TEST(CorePhotoList, LongEntryIsCutOnACharacterBoundary) {
    const std::string exact(4096, 'a');
    EXPECT_EQ(lf::LineAt(exact + "\r\nb", 0), exact);
    EXPECT_EQ(lf::LineAt(std::string(5000, 'a'), 0), exact);
    // A two-byte character at bytes 4095-4096 would be split by a plain cut.
    const std::string straddling = std::string(4095, 'a') + "表" + "b";
    EXPECT_EQ(lf::LineAt(straddling, 0), std::string(4095, 'a'));
}

TEST(CorePhotoList, FindEntryAsLineAtReadsIt) {
    const std::string longEntry = std::string(4095, 'a') + "表" + "b";
    struct Row { std::string text, entry; int index; };
    const Row rows[] = {
        {"a\r\nb\r\nc\r\n", "c", 2},
        {"a\r\nb\r\na\r\n", "a", 0},  // the first of equal entries
        {"a\r\nb", "b", 1},              // a last line without its break
        {"a\r\nb\r\n", "B", -1},        // compared byte for byte
        {"a\r\nb\r\n", "", -1},         // the piece after the last break is no entry
        {"a\r\n\r\nb", "", 1},
        {"a\rb\r\nb", "b", 1},  // a lone CR breaks no line
        {"", "a", -1},
        {"x\r\n" + longEntry + "\r\n", std::string(4095, 'a'), 1},  // cut as LineAt cuts
        {"x\r\n" + longEntry + "\r\n", longEntry, -1},
        {"C:\\表\\x.jpg\r\nD:\\ソ.jpg", "D:\\ソ.jpg", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 40) + " / " + r.entry.substr(0, 40));
        EXPECT_EQ(lf::FindEntry(r.text, r.entry), r.index);
    }
}

TEST(CorePhotoList, EndLastLine) {
    struct Row { std::string text, expected; };
    const Row rows[] = {
        {"", ""}, {"a", "a\r\n"}, {"a\r\n", "a\r\n"}, {"\r\n", "\r\n"}, {"a\r", "a\r\r\n"}, {"a\n", "a\n\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string text = r.text;
        lf::EndLastLine(text);
        EXPECT_EQ(text, r.expected);
    }
}

TEST(CorePhotoList, DeleteLine) {
    struct Row { std::string text; int index; std::string expected; };
    const Row rows[] = {
        {"a\r\nb\r\nc\r\n", 1, "a\r\nc\r\n"},
        {"a\r\nb", 1, "a\r\n"},  // last line without a break keeps the break before it
        {"a\r\nb", 0, "b"},
        {"a", 0, ""},
        {"a\r\n", 0, ""},
        {"\r\n", 0, ""},
        {"a\r\n\r\nb", 1, "a\r\nb"},
        {"a\r\nb\r\n\r\n", 2, "a\r\nb\r\n"},
        {"a\r\nb\r\n", 2, "a\r\nb\r\n"},
        {"a\r\nb", -1, "a\r\nb"},
        {"a\r\nb", INT_MAX, "a\r\nb"},
        {"", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + " @" + std::to_string(r.index));
        std::string text = r.text;
        lf::DeleteLine(text, r.index);
        EXPECT_EQ(text, r.expected);
    }
}

TEST(CorePhotoList, NormaliseLineBreaks) {
    struct Row { std::string bytes; std::string expected; };
    const Row rows[] = {
        {"a\r\nb", "a\r\nb"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"a\r", "a\r\n"},
        {"表\nソ", "表\r\nソ"},
        {"a\0b\nc"s, "a"},
        {"a\r\0\nb"s, "a\r\n"},
        {"\0"s, ""},
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        EXPECT_EQ(lf::NormaliseLineBreaks(r.bytes), r.expected);
        std::string inPlace = r.bytes;
        lf::NormaliseLineBreaksInPlace(inPlace);
        EXPECT_EQ(inPlace, r.expected);
    }
}

// A list saved as Unicode: read by its mark; without one, bytes as they are.
TEST(CorePhotoList, UnicodeListFiles) {
    using lf::ListEncoding;
    struct Row { std::string bytes; ListEncoding encoding; std::u16string text; };
    const Row rows[] = {
        {"C:\\a.jpg", ListEncoding::Ansi, u""},
        {"\xFF\xFE" "C\0:\0\r\0\n\0"s, ListEncoding::Utf16Le, u"C:\r\n"},
        {"\xFE\xFF" "\0C\0:\x88\x68"s, ListEncoding::Utf16Be, u"C:\u8868"},
        {"\xFF\xFE" "C\0:"s, ListEncoding::Utf16Le, u"C\uFFFD"},  // a lone last byte
        {"\xFF\xFE" "=\xD8\0\xDE"s, ListEncoding::Utf16Le, u"\U0001F600"},
        {"\xEF\xBB\xBF" "C:\xE8\xA1\xA8\xC3\xA9\xF0\x9F\x98\x80", ListEncoding::Utf8, u"C:\u8868\u00E9\U0001F600"},
        // Malformed UTF-8: a stray continuation, an overlong form, a cut sequence.
        {"\xEF\xBB\xBF" "a\x80" "b\xC0\xAF" "c\xE8\xA1", ListEncoding::Utf8, u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD"},
        {"\xEF\xBB", ListEncoding::Ansi, u""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        ASSERT_EQ(lf::ListEncodingOf(r.bytes), r.encoding);
        EXPECT_TRUE(lf::DecodeUnicodeList(r.bytes, r.encoding) == r.text);
    }
}

// Entries added to a Unicode file that must otherwise stay as it is: its
// bytes first, then the entries in its own encoding, on lines of their own.
TEST(CorePhotoList, AppendUnicodeListKeepsTheFile) {
    using lf::ListEncoding;
    struct Row { std::string bytes; ListEncoding encoding; std::string expected; };
    const std::u16string entries = u"C:\u8868\U0001F600\r\n";
    const Row rows[] = {
        {"\xEF\xBB\xBF" "a\r\n", ListEncoding::Utf8,
         "\xEF\xBB\xBF" "a\r\nC:\xE8\xA1\xA8\xF0\x9F\x98\x80\r\n"},
        {"\xEF\xBB\xBF" "a", ListEncoding::Utf8, "\xEF\xBB\xBF" "a\r\nC:\xE8\xA1\xA8\xF0\x9F\x98\x80\r\n"},
        {"\xEF\xBB\xBF", ListEncoding::Utf8, "\xEF\xBB\xBF" "C:\xE8\xA1\xA8\xF0\x9F\x98\x80\r\n"},
        {"\xFF\xFE" "a\0\n\0"s, ListEncoding::Utf16Le,
         "\xFF\xFE" "a\0\n\0C\0:\0\x68\x88=\xD8\0\xDE\r\0\n\0"s},
        {"\xFF\xFE" "a\0b"s, ListEncoding::Utf16Le,  // a lone last byte goes
         "\xFF\xFE" "a\0\r\0\n\0C\0:\0\x68\x88=\xD8\0\xDE\r\0\n\0"s},
        {"\xFE\xFF" "\0a"s, ListEncoding::Utf16Be,
         "\xFE\xFF" "\0a\0\r\0\n\0C\0:\x88\x68\xD8=\xDE\0\0\r\0\n"s},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        EXPECT_EQ(lf::AppendUnicodeList(r.bytes, r.encoding, entries), r.expected);
    }
}

TEST(CorePhotoList, JoinUnreadListKeepsTheFileFirst) {
    struct Row { std::string bytes; std::string list; std::string expected; };
    const Row rows[] = {
        {"a\r\nb\r\n", "c\r\n", "a\r\nb\r\nc\r\n"},
        {"a\nb", "c\r\n", "a\r\nb\r\nc\r\n"},  // normalised, and b not joined to c
        {"a\r", "c", "a\r\nc"},
        {"a\r\n", "", "a\r\n"},
        {"a", "", "a\r\n"},
        {"", "c\r\n", "c\r\n"},  // an empty file gives no blank entry
        {"\0a"s, "c\r\n", "c\r\n"},
        {"a\0b"s, "c\r\n", "a\r\nc\r\n"},
        {"表\nソ", "c\r\n", "表\r\nソ\r\nc\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes + " + " + r.list);
        EXPECT_EQ(lf::JoinUnreadList(r.bytes, r.list), r.expected);
    }
}

TEST(CorePhotoList, SelectedPath) {
    struct Row { const char* folder; const char* name; const char* expected; };
    const Row rows[] = {
        {"C:\\Photos", "a.jpg", "C:\\Photos\\a.jpg"},
        {"C:\\", "a.jpg", "C:\\a.jpg"},
        {"C:\\表", "a.jpg", "C:\\表\\a.jpg"},  // 95 5C is not a trailing backslash
        {"C:\\ソ", "a.jpg", "C:\\ソ\\a.jpg"},
        {"C:\\ソ\\", "a.jpg", "C:\\ソ\\a.jpg"},
        {"C:\\Photos", "D:\\x\\a.jpg", "D:\\x\\a.jpg"},
        {"C:\\Photos", "\\\\server\\s\\a.jpg", "\\\\server\\s\\a.jpg"},
        {"C:\\Photos", "D:\\a", "D:\\a"},
        {"C:\\Photos", "D:\\", "C:\\Photos\\D:\\"},
        {"C:\\Photos", "D:a.jpg", "C:\\Photos\\D:a.jpg"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.folder) + " + " + r.name);
        EXPECT_EQ(lf::SelectedPath(r.folder, r.name), r.expected);
    }
}

}  // namespace
