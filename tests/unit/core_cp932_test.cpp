#include <gtest/gtest.h>

#include <string>

#include "core/cp932.h"

// "表" is 95 5C and "ソ" is 83 5C in CP932: their trail byte is a backslash.
namespace {

TEST(CoreCp932, LeadByteRanges) {
    struct Row { unsigned c; bool lead; };
    static constexpr Row rows[] = {
        {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true}, {0x9F, true},
        {0xA0, false}, {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c);
        EXPECT_EQ(lf::IsLeadByte(static_cast<unsigned char>(r.c)), r.lead);
    }
}

TEST(CoreCp932, LastDelimiterSkipsTrailBytes) {
    struct Row { const char* s; const char* delims; std::size_t expected; };
    const std::size_t npos = std::string::npos;
    const Row rows[] = {
        {"C:\\表", "\\", 2},
        {"C:\\表\\", "\\", 5},
        {"表", "\\", npos},
        {"ソ|ソ", "|\\", 2},
        {"a.b.c", ".", 3},
        {"C:\\ソ.d\\app", ".\\", 7},
        {"", "\\", npos},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(lf::LastDelimiter(r.s, r.delims), r.expected);
    }
}

TEST(CoreCp932, EndsWithChar) {
    struct Row { const char* s; bool expected; };
    const Row rows[] = {
        {"C:\\表", false}, {"C:\\ソ", false}, {"C:\\表\\", true},
        {"C:\\", true}, {"\\", true}, {"", false}, {"ab", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(lf::EndsWithChar(r.s, '\\'), r.expected);
    }
}

TEST(CoreCp932, CutBytesNeverSplitsACharacter) {
    struct Row { const char* s; std::size_t max; const char* expected; };
    const Row rows[] = {
        {"abc", 2, "ab"},   {"abc", 5, "abc"}, {"a表", 2, "a"},
        {"a表", 3, "a表"},  {"表表", 3, "表"},  {"表", 0, ""},
        {"", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(lf::CutBytes(r.s, r.max), r.expected);
    }
}

TEST(CoreCp932, ChangeFileExt) {
    struct Row { const char* path; const char* ext; const char* expected; };
    const Row rows[] = {
        {"C:\\app\\Lumiframe.exe", ".ini", "C:\\app\\Lumiframe.ini"},
        {"C:\\表\\Lumiframe.exe", ".csv", "C:\\表\\Lumiframe.csv"},
        {"C:\\ソ.d\\Lumiframe", ".ini", "C:\\ソ.d\\Lumiframe.ini"},
        {"C:\\dir.d\\Lumiframe", ".ini", "C:\\dir.d\\Lumiframe.ini"},
        {"C:/x.y/app", ".ini", "C:/x.y/app.ini"},
        {"C:app", ".ini", "C:app.ini"},
        {"C:\\a.b.exe", ".ini", "C:\\a.b.ini"},
        {"app.exe", ".csv", "app.csv"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(lf::ChangeFileExt(r.path, r.ext), r.expected);
    }
}

// The extension the shown photo's "open" is checked by: a name whose last
// part is not a plain extension must give none ("a.exe." is no ".exe").
TEST(CoreCp932, ExtensionLower) {
    struct Row { const char* path; const char* expected; };
    const Row rows[] = {
        {"C:\\p\\a.JPG", "jpg"},  {"C:\\p\\a.b.Jpeg", "jpeg"}, {"C:\\ソ\\写真.bmp", "bmp"},
        {"C:\\p.d\\a", ""},       {"C:\\p\\a.exe.", ""},       {"C:a", ""},
        {"C:/x.y/a", ""},           {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(lf::ExtensionLower(r.path), r.expected);
    }
}

}  // namespace
