/*
 * Checks the wording of the message boxes: the full stop put after an error text, the text chosen
 * for an exception, and the version box with the target it offers to open. Most tests walk a table
 * of rows, and SCOPED_TRACE names the row that failed. The Japanese literals are compared as
 * bytes, and the rows about trail bytes hold only when the compiler emits Shift-JIS strings.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/error.h"
#include "core/messages.h"

namespace {

// The rows fit a rule that looks at the last byte alone: above '.' (0x2E) a full stop is added,
// otherwise the text stays. So '/' (0x2F), digits and letters gain one, while space, '!', ',' and
// '-' do not. Empty text stays empty.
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

// Both builds: one that names a homepage offers it, one that does not (the
// default) offers the notes beside the exe.
TEST(CoreMessages, VersionBoxHasSixLines) {
    struct Row { const char* homepage; const char* line5; const char* line6; };
    const Row rows[] = {
        {"", "操作方法は Lumiframe.txt に書いてあります。", " Lumiframe.txt を開きますか？"},
        {"https://example.net/lumiframe/", "操作方法は作者ホームページ[https://example.net/lumiframe/]にて公開中です。",
         " 作者ホームページに移動しますか？"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.homepage);
        const std::string text = lf::VersionBoxText(r.homepage);
        std::vector<std::string> lines;
        std::size_t begin = 0;
        // The assignment inside the condition finds the next break, and begin then moves two bytes
        // past it.
        for (std::size_t brk; (brk = text.find("\r\n", begin)) != std::string::npos; begin = brk + 2) {
            lines.push_back(text.substr(begin, brk - begin));
        }
        // The text after the last break is pushed outside the loop, so six lines mean exactly five
        // breaks, and a trailing break would show up as a seventh, empty line.
        lines.push_back(text.substr(begin));
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "『Lumiframe ver 1.3.1』");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "Copyright (C) 2026 Lumiframe developers (MIT License)");
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], r.line5);
        EXPECT_EQ(lines[5], r.line6);
    }
}

// A homepage wins whatever the exe path is. Without one, the exe's file name is replaced by
// Lumiframe.txt in the same folder, even when the exe is called Frame.exe.
TEST(CoreMessages, VersionBoxTarget) {
    struct Row { const char* homepage; const char* exe; const char* expected; };
    const Row rows[] = {
        {"https://example.net/lumiframe/", "C:\\app\\Lumiframe.exe", "https://example.net/lumiframe/"},
        {"", "C:\\app\\Lumiframe.exe", "C:\\app\\Lumiframe.txt"},
        {"", "C:\\写真ソフト\\Frame.exe", "C:\\写真ソフト\\Lumiframe.txt"},  // 0x5C trail byte in ソ
        {"", "\\\\server\\share\\Lumiframe.exe", "\\\\server\\share\\Lumiframe.txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.exe);
        EXPECT_EQ(lf::VersionBoxTarget(r.homepage, r.exe), r.expected);
    }
}

}  // namespace
