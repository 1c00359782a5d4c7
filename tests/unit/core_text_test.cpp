#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"

namespace {

using Page = lf::Text::Page;
using Parts = std::vector<std::pair<std::string, Page>>;

Parts PartsOf(const lf::Text& t) {
    Parts out;
    for (const lf::Text::Part& p : t.Parts()) out.emplace_back(p.bytes, p.page);
    return out;
}

// "\xE9" is é in code page 1252 and a lead byte in CP932: it must stay in its
// own part, away from the program's text after it.
TEST(CoreText, PartsKeepTheirCodePages) {
    struct Row { const char* what; lf::Text text; Parts expected; };
    const Row rows[] = {
        {"path, then sentence",
         lf::Text::System("C:\\caf\xE9") + "というファイルは存在しません。",
         {{"C:\\caf\xE9", Page::System}, {"というファイルは存在しません。", Page::Program}}},
        {"sentence, entry, sentence",
         lf::Text("今見ている画像「") + lf::Text::System("x\xE9.jpg") + "」を",
         {{"今見ている画像「", Page::Program}, {"x\xE9.jpg", Page::System}, {"」を", Page::Program}}},
        {"same pages merge", lf::Text("a") + "b" + lf::Text::System("c") + lf::Text::System("d"),
         {{"ab", Page::Program}, {"cd", Page::System}}},
        {"empty parts vanish", lf::Text::System("") + "" + "x", {{"x", Page::Program}}},
        {"with a path", lf::WithPath("ファイル %s は開けません", "C:\\\xE9\\a.jpg"),
         {{"ファイル ", Page::Program}, {"C:\\\xE9\\a.jpg", Page::System}, {" は開けません", Page::Program}}},
        {"path first", lf::WithPath("%s に書き込めません", "C:\\a.ini"),
         {{"C:\\a.ini", Page::System}, {" に書き込めません", Page::Program}}},
        {"no placeholder", lf::WithPath("JPEG", "C:\\a"), {{"JPEG", Page::Program}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(PartsOf(r.text), r.expected);
    }
}

TEST(CoreText, ErrorCarriesItsPartsAndJoinedBytes) {
    try {
        lf::Raise(lf::WithPath("ファイル %s を作成できません", "C:\\\xE9"));
        FAIL() << "no error";
    } catch (const lf::Error& e) {
        EXPECT_EQ(std::string(e.what()), "ファイル C:\\\xE9 を作成できません");
        EXPECT_EQ(e.Message().Parts().size(), 3u);
    }
}

// The "." rule looks at the last part, in whatever code page it is.
TEST(CoreText, ErrorBoxTextOfParts) {
    struct Row { const char* what; lf::Text message; Parts expected; };
    const Row rows[] = {
        {"empty", lf::Text(), {}},
        {"program text", lf::Text("ゼロによる除算"), {{"ゼロによる除算.", Page::Program}}},
        {"ends in a path byte above '.'", lf::Text("x ") + lf::Text::System("caf\xE9"),
         {{"x ", Page::Program}, {"caf\xE9", Page::System}, {".", Page::Program}}},
        {"ends in a path's '.'", lf::Text("x ") + lf::Text::System("a."),
         {{"x ", Page::Program}, {"a.", Page::System}}},
        {"ends in a '!'", lf::Text::System("C:\\a") + "!", {{"C:\\a", Page::System}, {"!", Page::Program}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(PartsOf(lf::ErrorBoxText(r.message)), r.expected);
    }
}

}  // namespace
