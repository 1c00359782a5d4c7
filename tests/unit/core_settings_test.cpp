#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/settings.h"

namespace {

// Every field of the main window's settings, and of a placement.
void ExpectSettings(const lf::Settings& got, const lf::Settings& expected) {
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.clientWidth, expected.clientWidth);
    EXPECT_EQ(got.clientHeight, expected.clientHeight);
    EXPECT_EQ(got.currentIndex, expected.currentIndex);
    EXPECT_EQ(got.alp, expected.alp);
    EXPECT_EQ(got.interval, expected.interval);
    EXPECT_EQ(got.pos, expected.pos);
    EXPECT_EQ(got.modeA, expected.modeA);
    EXPECT_EQ(got.borderMark, expected.borderMark);
    EXPECT_EQ(got.topMostMark, expected.topMostMark);
    EXPECT_EQ(got.hideOnClick, expected.hideOnClick);
    EXPECT_EQ(got.random, expected.random);
    EXPECT_EQ(got.fade, expected.fade);
    EXPECT_EQ(got.caption, expected.caption);
    EXPECT_EQ(got.wallpaperCaption, expected.wallpaperCaption);
}

void ExpectPlacement(const lf::OptionWindowPlacement& got, const lf::OptionWindowPlacement& expected) {
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
}

TEST(CoreSettings, ParseInt) {
    const int def = -99;
    struct Row { const char* text; int expected; };
    const Row rows[] = {
        {"10000", 10000}, {"0", 0}, {"007", 7}, {"  42", 42}, {"+7", 7}, {"-7", -7},
        {"$2710", 10000}, {"0x2710", 10000}, {"0X2710", 10000}, {"x2710", 10000},
        {"X2710", 10000}, {"$ff", 255}, {"-$10", -16}, {"+0x10", 16},
        {"$7FFFFFFF", INT_MAX}, {"$FFFFFFFF", -1}, {"$80000000", INT_MIN},
        {"$000000010", 16}, {"$100000000", def},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", def}, {"-2147483649", def}, {"99999999999", def},
        {"", def}, {" ", def}, {"-", def}, {"+", def}, {"$", def}, {"0x", def},
        {"x", def}, {"12 ", def}, {"12a", def}, {"1.5", def}, {"\t5", def},
        {"$g", def}, {"0x-1", def}, {"+-1", def}, {"- 1", def}, {"$$1", def},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.text + "\"");
        EXPECT_EQ(lf::ParseInt(r.text, def), r.expected);
    }
}

// An in-memory settings file that records every call, in order.
class FakeStore : public lf::IniStore {
public:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string> values;
    std::vector<std::vector<std::string>> reads;   // section, key, default
    std::vector<std::vector<std::string>> writes;  // section, key, value
    Key failAt;

    std::string Get(const std::string& section, const std::string& key) const {
        auto it = values.find({section, key});
        return it == values.end() ? "<missing>" : it->second;
    }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) override {
        reads.push_back({section, key, def});
        auto it = values.find({section, key});
        return it == values.end() ? def : it->second;
    }
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override {
        if (Key{section, key} == failAt) throw lf::Error("settings.ini に書き込めません");
        writes.push_back({section, key, value});
        values[{section, key}] = value;
    }
};

// What a written file holds, as the private-profile API reads it back.
TEST(CoreSettings, IniValueIn) {
    const std::string text =
        "[window]\r\nH=200\r\n W = 300 \r\n[option]\r\nLast=0\r\nmode=\r\n[Option2]\r\nLast=9\r\n"
        "[OPTION]\r\nint=500";
    struct Row { const char* section; const char* key; std::optional<std::string> value; };
    const Row rows[] = {
        {"window", "H", "200"}, {"window", "W", "300"},  {"option", "Last", "0"},
        {"option", "mode", ""}, {"option", "int", "500"}, {"Window", "h", "200"},
        {"option", "H", std::nullopt}, {"optionWin", "H", std::nullopt}, {"window", "Last", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.key);
        EXPECT_EQ(lf::IniValueIn(text, r.section, r.key), r.value);
    }
    // A file cut short holds only what came before the cut.
    EXPECT_EQ(lf::IniValueIn("[option]\r\nLast=1", "option", "Last"), "1");
    EXPECT_EQ(lf::IniValueIn("[option]\r\nLas", "option", "Last"), std::nullopt);
}

TEST(CoreSettings, TableHasEveryKeyOnceInBothOrders) {
    std::set<std::pair<std::string, std::string>> keys;
    for (const lf::SettingKey& k : lf::kSettingKeys) {
        EXPECT_TRUE(keys.insert({k.section, k.key}).second) << k.section << "/" << k.key;
        EXPECT_NE(k.bind.read, nullptr) << k.section << "/" << k.key;
        EXPECT_NE(k.bind.write, nullptr) << k.section << "/" << k.key;
    }
    std::set<std::size_t> written(std::begin(lf::kWriteOrder), std::end(lf::kWriteOrder));
    EXPECT_EQ(written.size(), std::size(lf::kWriteOrder));
    EXPECT_EQ(written.size(), std::size(lf::kSettingKeys));
    EXPECT_LT(*written.rbegin(), std::size(lf::kSettingKeys));
}

TEST(CoreSettings, ReadWithoutFileGivesFirstStartState) {
    FakeStore store;
    lf::Settings s = lf::ReadMainSettings(store);
    const std::vector<std::vector<std::string>> expectedReads = {
        {"window", "T", ""}, {"window", "L", ""}, {"window", "W", ""}, {"window", "H", ""},
        {"option", "Last", ""}, {"option", "alp", ""}, {"option", "int", ""},
        {"option", "pos", "tate"}, {"option", "mode", "A"}, {"option", "Bord", "True"},
        {"option", "Top", "False"}, {"option", "mini", ""}, {"option", "rnd", ""},
        {"option", "wfit", ""}, {"option", "wmon", ""},
        {"option", "fade", ""}, {"option", "cap", ""}, {"option", "wcap", ""},
    };
    EXPECT_EQ(store.reads, expectedReads);
    // Framed and not on top: the start's clicks turn the marks over.
    ExpectSettings(s, {50, 50, 300, 200, 0, 255, 10000, "tate", true, false, true, false, std::nullopt});
    EXPECT_FALSE(s.optionWindow);

    store.reads.clear();
    lf::OptionWindowPlacement p = lf::ReadOptionWindowPlacement(store);
    const std::vector<std::vector<std::string>> expectedOptionReads = {
        {"optionWin", "T", ""}, {"optionWin", "L", ""}, {"optionWin", "W", ""},
        {"optionWin", "H", ""},
    };
    EXPECT_EQ(store.reads, expectedOptionReads);
    ExpectPlacement(p, {200, 200, 400, 220});
}

TEST(CoreSettings, ReadStoredValues) {
    struct Row {
        const char* key;
        const char* value;
        int currentIndex, interval, alp;
        bool modeA, border, topMost, hideOnClick;  // stored states
    };
    // Each row stores one "option" key; the rest keep their defaults.
    const Row rows[] = {
        {"Last", "1", 0, 10000, 255, true, true, false, false},
        {"Last", "3", 2, 10000, 255, true, true, false, false},
        {"Last", "0", -1, 10000, 255, true, true, false, false},
        {"Last", "-7", -1, 10000, 255, true, true, false, false},
        {"Last", "-2147483648", -1, 10000, 255, true, true, false, false},
        {"int", "0x2710", 0, 10000, 255, true, true, false, false},
        {"int", "$2710", 0, 10000, 255, true, true, false, false},
        {"int", "300x", 0, 10000, 255, true, true, false, false},
        {"int", "", 0, 10000, 255, true, true, false, false},
        {"int", "-5", 0, -5, 255, true, true, false, false},
        {"alp", "511", 0, 10000, 511, true, true, false, false},
        {"mode", "a", 0, 10000, 255, false, true, false, false},
        {"mode", "", 0, 10000, 255, false, true, false, false},
        {"mode", "B", 0, 10000, 255, false, true, false, false},
        {"Bord", "true", 0, 10000, 255, true, false, false, false},
        {"Bord", "", 0, 10000, 255, true, false, false, false},
        {"Top", "True", 0, 10000, 255, true, true, true, false},
        {"mini", "True", 0, 10000, 255, true, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + r.value);
        FakeStore store;
        store.values[{"option", r.key}] = r.value;
        lf::Settings s = lf::ReadMainSettings(store);
        EXPECT_EQ(s.currentIndex, r.currentIndex);
        EXPECT_EQ(s.interval, r.interval);
        EXPECT_EQ(s.alp, r.alp);
        EXPECT_EQ(s.modeA, r.modeA);
        EXPECT_EQ(s.borderMark, !r.border);
        EXPECT_EQ(s.topMostMark, !r.topMost);
        EXPECT_EQ(s.hideOnClick, r.hideOnClick);
    }
}

TEST(CoreSettings, ReadTakesPositionsAndPolicyAsStored) {
    FakeStore store;
    store.values = {
        {{"window", "T"}, "-20"}, {{"window", "L"}, "$10"}, {{"window", "W"}, "640"},
        {{"window", "H"}, "480"}, {{"option", "pos"}, "表"},
        {{"optionWin", "T"}, "1"}, {{"optionWin", "L"}, "2"},
        {{"optionWin", "W"}, "3"}, {{"optionWin", "H"}, "4x"},
    };
    lf::Settings s = lf::ReadMainSettings(store);
    EXPECT_EQ(s.top, -20);
    EXPECT_EQ(s.left, 16);
    EXPECT_EQ(s.clientWidth, 640);
    EXPECT_EQ(s.clientHeight, 480);
    EXPECT_EQ(s.pos, "表");
    lf::OptionWindowPlacement p = lf::ReadOptionWindowPlacement(store);
    EXPECT_EQ(p.top, 1);
    EXPECT_EQ(p.left, 2);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 220);
}

class CoreSettingsWrite : public ::testing::Test {
protected:
    lf::Settings main{10,   20,    640,  480,   4,    150, 20000,
                      "yoko", false, true, false, true, lf::OptionWindowPlacement{200, 210, 400, 220}};
    FakeStore store;
};

TEST_F(CoreSettingsWrite, WritesEveryKeyInOrder) {
    main.caption = true;
    lf::WriteSettings(store, main);
    const std::vector<std::vector<std::string>> expected = {
        {"window", "H", "480"}, {"window", "W", "640"}, {"window", "T", "10"},
        {"window", "L", "20"},
        {"optionWin", "H", "220"}, {"optionWin", "W", "400"}, {"optionWin", "T", "200"},
        {"optionWin", "L", "210"},
        {"option", "Last", "4"}, {"option", "int", "20000"}, {"option", "alp", "150"},
        {"option", "pos", "yoko"}, {"option", "mode", "B"}, {"option", "Bord", "True"},
        {"option", "Top", ""}, {"option", "mini", "True"}, {"option", "rnd", ""},
        {"option", "fade", ""}, {"option", "cap", "True"}, {"option", "wcap", ""},
    };
    EXPECT_EQ(store.writes, expected);
}

// The wallpaper's keys come after "rnd" once used, and stay once there;
// a program that never used them writes the file as before.
TEST_F(CoreSettingsWrite, WallpaperKeysOnceUsed) {
    const struct {
        const char* name;
        std::string fit;
        bool perMonitor;
        std::map<FakeStore::Key, std::string> before;
        std::vector<std::vector<std::string>> tail;  // the writes between "rnd" and "fade"
    } cases[] = {
        {"never used", "", false, {}, {}},
        {"whole", "whole", false, {}, {{"option", "wfit", "whole"}}},
        {"per monitor", "", true, {}, {{"option", "wmon", "True"}}},
        {"back to the defaults", "", false, {{{"option", "wfit"}, "fill"}, {{"option", "wmon"}, "True"}},
         {{"option", "wfit", ""}, {"option", "wmon", ""}}},
        {"both", "fill", true, {}, {{"option", "wfit", "fill"}, {"option", "wmon", "True"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStore s;
        s.values = c.before;
        lf::Settings m = main;
        m.wallpaperFit = c.fit;
        m.perMonitor = c.perMonitor;
        lf::WriteSettings(s, m);
        std::size_t rnd = 0, fade = 0;
        while (rnd < s.writes.size() && s.writes[rnd][1] != "rnd") ++rnd;
        while (fade < s.writes.size() && s.writes[fade][1] != "fade") ++fade;
        ASSERT_LT(rnd, fade);
        ASSERT_LT(fade, s.writes.size());
        EXPECT_EQ(std::vector<std::vector<std::string>>(s.writes.begin() + rnd + 1, s.writes.begin() + fade),
                  c.tail);
        FakeStore back;
        back.values = s.values;
        lf::Settings read = lf::ReadMainSettings(back);
        EXPECT_EQ(read.wallpaperFit, c.fit);
        EXPECT_EQ(read.perMonitor, c.perMonitor);
    }
}

TEST_F(CoreSettingsWrite, NegativesAndOppositeSwitches) {
    main = {-5, -6, 0, 0, -1, 255, -1, "tate", true, false, true, false, main.optionWindow};
    lf::WriteSettings(store, main);
    EXPECT_EQ(store.Get("window", "T"), "-5");
    EXPECT_EQ(store.Get("option", "Last"), "-1");
    EXPECT_EQ(store.Get("option", "int"), "-1");
    EXPECT_EQ(store.Get("option", "mode"), "A");
    EXPECT_EQ(store.Get("option", "Bord"), "");
    EXPECT_EQ(store.Get("option", "Top"), "True");
    EXPECT_EQ(store.Get("option", "mini"), "");
}

TEST_F(CoreSettingsWrite, WithoutOptionsWindowSkipsItsKeys) {
    main.optionWindow.reset();
    lf::WriteSettings(store, main);
    // Nor "wfit" and "wmon", never used.
    ASSERT_EQ(store.writes.size(), lf::kSettingCount - 6);
    for (const auto& w : store.writes) EXPECT_NE(w[0], "optionWin") << w[1];
    EXPECT_EQ(store.writes[4][1], "Last");
}

TEST_F(CoreSettingsWrite, FailedWriteStopsAtThatKey) {
    store.failAt = {"option", "alp"};
    EXPECT_THROW(lf::WriteSettings(store, main), lf::Error);
    ASSERT_EQ(store.writes.size(), 10u);
    EXPECT_EQ(store.writes.back(), (std::vector<std::string>{"option", "int", "20000"}));
}

TEST_F(CoreSettingsWrite, WrittenFileReadsBackTheSameState) {
    main.fade = true;
    main.wallpaperCaption = true;
    lf::WriteSettings(store, main);
    lf::Settings expected = main;
    expected.currentIndex = main.currentIndex - 1;  // the next start shows entry 4 again
    // The marks come back opposite; the start's clicks turn them back.
    expected.borderMark = !main.borderMark;
    expected.topMostMark = !main.topMostMark;
    ExpectSettings(lf::ReadMainSettings(store), expected);
    ExpectPlacement(lf::ReadOptionWindowPlacement(store), *main.optionWindow);
}

}  // namespace
