#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/error.h"
#include "core/messages.h"

namespace {

TEST(CoreMessages, ErrorBoxText) {
    struct Row { const char* message; const char* expected; };
    const Row rows[] = {
        {"", ""},
        {"abc", "abc."},
        {"abc.", "abc."},
        {"abc,", "abc,"},   // 0x2C
        {"abc-", "abc-"},   // 0x2D
        {"abc/", "abc/."},  // 0x2F
        {"abc!", "abc!"},
        {"abc ", "abc "},
        {"12", "12."},
        {"ゼロによる除算", "ゼロによる除算."},
        {"C:\\表", "C:\\表."},
        {"ファイル C:\\ソ は開けません", "ファイル C:\\ソ は開けません."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(lf::ErrorBoxText(r.message), r.expected);
    }
}

TEST(CoreMessages, ErrorMessageOf) {
    EXPECT_EQ(lf::ErrorMessageOf(lf::Error("ファイル a は開けません")), "ファイル a は開けません");
    EXPECT_EQ(lf::ErrorMessageOf(std::bad_alloc()), "メモリが不足しています");
    EXPECT_EQ(lf::ErrorMessageOf(std::bad_array_new_length()), "メモリが不足しています");
}

TEST(CoreMessages, VersionBoxHasSixLines) {
    const std::string text = lf::VersionBoxText(lf::kHomepage);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t brk; (brk = text.find("\r\n", begin)) != std::string::npos; begin = brk + 2) {
        lines.push_back(text.substr(begin, brk - begin));
    }
    lines.push_back(text.substr(begin));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "『Lumiframe ver 1.3.1』");
    EXPECT_EQ(lines[1], "");
    EXPECT_FALSE(lines[2].empty());
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], std::string("操作方法は作者ホームページ[") + lf::kHomepage + "]にて公開中です。");
    EXPECT_EQ(lines[5], " 作者ホームページに移動しますか？");
}

}  // namespace
