#include "core/layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sstream>

#include "core/error.h"

namespace {

TEST(CoreLayout, ReadsNestedObjectsAndEveryValueKind) {
    lf::LayoutObject root = lf::ParseLayout(
        "object Form1: TForm1\n"
        "  Left = -236 // comment\n"
        "  Font.Name = 'MS ''P'' Gothic'#33\n"
        "  Options = [ofA, ofB]\n"
        "  Visible = False\n"
        "  object Menu: TPopupMenu\n"
        "    object Item: TMenuItem\n"
        "      Caption = '-'\n"
        "    end\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    ASSERT_EQ(root.properties.size(), 4u);
    EXPECT_EQ(root.properties[0].value.integer, -236);
    EXPECT_EQ(root.properties[1].name, "Font.Name");
    EXPECT_EQ(root.properties[1].value.text, "MS 'P' Gothic!");
    EXPECT_EQ(root.properties[2].value.items, (std::vector<std::string>{"ofA", "ofB"}));
    EXPECT_FALSE(lf::AsBool(root.properties[3].value));
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].properties[0].value.text, "-");
}

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object A: B\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

TEST(CoreLayout, MalformedTextNamesTheLine) {
    const std::string cases[] = {
        "object A: B\n  X = 'open\nend\n",
        "object A: B\n  X 1\nend\n",
        "object A: B\n",
        "object A: B\nend\nend\n",
        Nested(200000),  // would exhaust the stack
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        try {
            lf::ParseLayout(text);
            ADD_FAILURE() << "accepted";
        } catch (const lf::Error& e) {
            EXPECT_NE(std::string(e.what()).find("layout line"), std::string::npos);
        }
    }
}

// The layouts the program embeds parse, and the popup menu holds its items
// in the order the user sees them.
TEST(CoreLayout, ShippedLayoutsParse) {
    for (const char* name : {"Unit1.lfm", "Unit2.lfm"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(LUMIFRAME_SOURCE_DIR) + "/resources/" + name);
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NO_THROW(lf::ParseLayout(text.str()));
    }
    std::ifstream in(std::string(LUMIFRAME_SOURCE_DIR) + "/resources/Unit1.lfm");
    std::stringstream text;
    text << in.rdbuf();
    lf::LayoutObject form = lf::ParseLayout(text.str());
    std::vector<std::string> items;
    for (const auto& child : form.children)
        if (child.className == "TPopupMenu")
            for (const auto& item : child.children) {
                items.push_back(item.name);
                for (const auto& sub : item.children) items.push_back("  " + sub.name);
            }
    EXPECT_EQ(items, (std::vector<std::string>{"N10", "Prev1", "Pause1", "N7", "AddFolder1", "Delete1", "N2",
                                               "N8", "  modeA", "  modeB", "  N16", "  RestoreWall1",
                                               "winoption", "  N4", "  N3", "  N14", "  N18", "  Fade1",
                                               "  DateCaption1", "walloption", "  WallSystem1", "  WallFill1",
                                               "  WallWhole1", "  N17", "  WallPerMonitor1", "  N19",
                                               "  WallCaption1", "ListView", "Random1",
                                               "N5", "N15", "StartWithWindows",
                                               "N11", "Exit1"}));
}

}  // namespace
