#pragma once
// The settings file: how its keys map onto the program's state, and the order
// in which they are read and written. The file itself is behind IniStore.
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "core/slideshow.h"

namespace lf {

// Signed 32-bit integer from text, or def. Accepted: leading spaces, an
// optional '+' or '-', then decimal digits, or hexadecimal digits after "$",
// "0x", "0X", "x" or "X". Decimal values must fit the signed range; hexadecimal
// ones may go up to FFFFFFFF and wrap (so "$FFFFFFFF" is -1, "-$10" is -16).
// Anything else (empty, no digits, trailing blanks or other characters) gives def.
int ParseInt(const std::string& text, int def);

class IniStore {
public:
    virtual ~IniStore() = default;
    // A missing key reads as def; a key present with an empty value reads as "".
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& def) = 0;
    // Throws lf::Error when the value cannot be written.
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

// The value of section/key as a settings file's text holds it, as the
// private-profile API reads it: names without regard to ASCII case, blanks
// around names and values dropped. Nothing when the key is not there.
std::optional<std::string> IniValueIn(const std::string& fileText, const std::string& section,
                                      const std::string& key);

int ReadInteger(IniStore& store, const std::string& section, const std::string& key, int def);
void WriteInteger(IniStore& store, const std::string& section, const std::string& key, int value);

// On exactly when the stored text is "True"; written as "True" or an empty value.
bool ReadSwitch(IniStore& store, const std::string& section, const std::string& key,
                const std::string& def);
void WriteSwitch(IniStore& store, const std::string& section, const std::string& key, bool on);

// The options window's placement; the size is in layout units, so that it
// opens right at any DPI (its form scales it when applied, and back when
// written).
struct OptionWindowPlacement {
    int top, left, width, height;
};

// What the settings file holds: the fields the rows of kSettingKeys bind.
struct Settings {
    // The main window's, taken by its settings phase.
    int top, left, clientWidth, clientHeight;
    int currentIndex;  // stored "Last" - 1, never below -1; written as it is
    int alp;           // the stored value; the form applies the opacity rule
    int interval;
    std::string pos;
    bool modeA;        // stored as "A" (any other text is wallpaper mode) or "B"
    // The marks of "ボーダーを表示" and "最前面表示": read as the opposite of the
    // stored state, because the start applies each by one click on its item,
    // which turns the mark over; written as the marks are.
    bool borderMark;
    bool topMostMark;
    bool hideOnClick;
    // Read by the options window's own form; empty while that window does
    // not exist yet, and then its keys are not written.
    std::optional<OptionWindowPlacement> optionWindow;
    bool random = false;  // "ランダムに表示"; absent reads as off
    // "壁紙の設定": "", "fill" or "whole", and "モニターごとに別の画像".
    std::string wallpaperFit = {};
    bool perMonitor = false;
    bool fade = false;     // "フェードで切り替え"
    bool caption = false;  // "撮影日時を表示" of the window
    bool wallpaperCaption = false;  // "撮影日時を表示" of the wallpaper
};

struct SettingKey;

// How a key moves between the file and its field.
struct SettingBinding {
    void (*read)(IniStore& store, const SettingKey& key, Settings& into);
    void (*write)(IniStore& store, const SettingKey& key, const Settings& from);
};

// Which form reads a key at its start.
enum class SettingForm { Main, Options };

struct SettingKey {
    const char* section;
    const char* key;
    int intDefault;           // keys stored as numbers
    const char* textDefault;  // keys stored as text or as switches
    SettingForm form;
    int writeRank;            // place in the settings write
    SettingBinding bind;
};

namespace binding {

template <int Settings::*Field>
void ReadNumber(IniStore& store, const SettingKey& k, Settings& s) {
    s.*Field = ReadInteger(store, k.section, k.key, k.intDefault);
}
template <int Settings::*Field>
void WriteNumber(IniStore& store, const SettingKey& k, const Settings& s) {
    WriteInteger(store, k.section, k.key, s.*Field);
}
template <std::string Settings::*Field>
void ReadText(IniStore& store, const SettingKey& k, Settings& s) {
    s.*Field = store.ReadString(k.section, k.key, k.textDefault);
}
template <std::string Settings::*Field>
void WriteText(IniStore& store, const SettingKey& k, const Settings& s) {
    store.WriteString(k.section, k.key, s.*Field);
}
template <bool Settings::*Field>
void ReadOn(IniStore& store, const SettingKey& k, Settings& s) {
    s.*Field = ReadSwitch(store, k.section, k.key, k.textDefault);
}
template <bool Settings::*Field>
void ReadOnInverted(IniStore& store, const SettingKey& k, Settings& s) {
    s.*Field = !ReadSwitch(store, k.section, k.key, k.textDefault);
}
template <bool Settings::*Field>
void WriteOn(IniStore& store, const SettingKey& k, const Settings& s) {
    WriteSwitch(store, k.section, k.key, s.*Field);
}
template <int OptionWindowPlacement::*Field>
void ReadOptionWin(IniStore& store, const SettingKey& k, Settings& s) {
    if (!s.optionWindow) s.optionWindow.emplace();
    (*s.optionWindow).*Field = ReadInteger(store, k.section, k.key, k.intDefault);
}
template <int OptionWindowPlacement::*Field>
void WriteOptionWin(IniStore& store, const SettingKey& k, const Settings& s) {
    if (s.optionWindow) WriteInteger(store, k.section, k.key, (*s.optionWindow).*Field);
}

// Keys that are written only once used: a value that is not the default,
// or one the file holds already; a file of a program that never used them
// stays as it was.
void WriteTextOnceUsed(IniStore& store, const SettingKey& k, const std::string& value);
template <std::string Settings::*Field>
void WriteUsedText(IniStore& store, const SettingKey& k, const Settings& s) {
    WriteTextOnceUsed(store, k, s.*Field);
}
template <bool Settings::*Field>
void WriteUsedSwitch(IniStore& store, const SettingKey& k, const Settings& s) {
    WriteTextOnceUsed(store, k, s.*Field ? "True" : "");
}

// "Last" reads as the index before the one to show, and stores the index shown.
void ReadLast(IniStore& store, const SettingKey& k, Settings& s);
void WriteLast(IniStore& store, const SettingKey& k, const Settings& s);
// "mode" is window mode exactly when it reads "A"; it stores "A" or "B".
void ReadMode(IniStore& store, const SettingKey& k, Settings& s);
void WriteMode(IniStore& store, const SettingKey& k, const Settings& s);

template <int Settings::*Field>
constexpr SettingBinding Number() { return {ReadNumber<Field>, WriteNumber<Field>}; }
template <std::string Settings::*Field>
constexpr SettingBinding Text() { return {ReadText<Field>, WriteText<Field>}; }
template <bool Settings::*Field>
constexpr SettingBinding Switch() { return {ReadOn<Field>, WriteOn<Field>}; }
template <bool Settings::*Field>
constexpr SettingBinding InvertedMark() { return {ReadOnInverted<Field>, WriteOn<Field>}; }
template <int OptionWindowPlacement::*Field>
constexpr SettingBinding OptionWin() { return {ReadOptionWin<Field>, WriteOptionWin<Field>}; }
template <std::string Settings::*Field>
constexpr SettingBinding UsedText() { return {ReadText<Field>, WriteUsedText<Field>}; }
template <bool Settings::*Field>
constexpr SettingBinding UsedSwitch() { return {ReadOn<Field>, WriteUsedSwitch<Field>}; }
constexpr SettingBinding kLast{ReadLast, WriteLast};
constexpr SettingBinding kMode{ReadMode, WriteMode};

}  // namespace binding

// Every key of the file. Each form reads its own keys in this order, the main
// window at its start and the options window when it is made; writeRank
// places a key in the settings write. A new key is one row here and its field
// in Settings.
inline constexpr SettingKey kSettingKeys[] = {
    {"window", "T", 50, nullptr, SettingForm::Main, 2, binding::Number<&Settings::top>()},
    {"window", "L", 50, nullptr, SettingForm::Main, 3, binding::Number<&Settings::left>()},
    {"window", "W", 300, nullptr, SettingForm::Main, 1, binding::Number<&Settings::clientWidth>()},
    {"window", "H", 200, nullptr, SettingForm::Main, 0, binding::Number<&Settings::clientHeight>()},
    {"option", "Last", 1, nullptr, SettingForm::Main, 8, binding::kLast},
    {"option", "alp", 255, nullptr, SettingForm::Main, 10, binding::Number<&Settings::alp>()},
    {"option", "int", 10000, nullptr, SettingForm::Main, 9, binding::Number<&Settings::interval>()},
    {"option", "pos", 0, kKeepHeight, SettingForm::Main, 11, binding::Text<&Settings::pos>()},
    {"option", "mode", 0, "A", SettingForm::Main, 12, binding::kMode},
    {"option", "Bord", 0, "True", SettingForm::Main, 13,
     binding::InvertedMark<&Settings::borderMark>()},
    {"option", "Top", 0, "False", SettingForm::Main, 14,
     binding::InvertedMark<&Settings::topMostMark>()},
    {"option", "mini", 0, "", SettingForm::Main, 15, binding::Switch<&Settings::hideOnClick>()},
    {"optionWin", "T", 200, nullptr, SettingForm::Options, 6,
     binding::OptionWin<&OptionWindowPlacement::top>()},
    {"optionWin", "L", 200, nullptr, SettingForm::Options, 7,
     binding::OptionWin<&OptionWindowPlacement::left>()},
    {"optionWin", "W", 400, nullptr, SettingForm::Options, 5,
     binding::OptionWin<&OptionWindowPlacement::width>()},
    {"optionWin", "H", 220, nullptr, SettingForm::Options, 4,
     binding::OptionWin<&OptionWindowPlacement::height>()},
    {"option", "rnd", 0, "", SettingForm::Main, 16, binding::Switch<&Settings::random>()},
    {"option", "wfit", 0, "", SettingForm::Main, 17, binding::UsedText<&Settings::wallpaperFit>()},
    {"option", "wmon", 0, "", SettingForm::Main, 18, binding::UsedSwitch<&Settings::perMonitor>()},
    {"option", "fade", 0, "", SettingForm::Main, 19, binding::Switch<&Settings::fade>()},
    {"option", "cap", 0, "", SettingForm::Main, 20, binding::Switch<&Settings::caption>()},
    {"option", "wcap", 0, "", SettingForm::Main, 21, binding::Switch<&Settings::wallpaperCaption>()},
};

inline constexpr std::size_t kSettingCount = std::size(kSettingKeys);

namespace binding {

constexpr bool EveryRankOnce() {
    std::array<bool, kSettingCount> seen{};
    for (const SettingKey& k : kSettingKeys) {
        auto rank = static_cast<std::size_t>(k.writeRank);
        if (k.writeRank < 0 || rank >= kSettingCount || seen[rank]) return false;
        seen[rank] = true;
    }
    return true;
}
static_assert(EveryRankOnce(), "each writeRank from 0 to the number of keys - 1, once");

constexpr std::array<std::size_t, kSettingCount> WriteOrderOf() {
    std::array<std::size_t, kSettingCount> order{};
    for (std::size_t i = 0; i < kSettingCount; ++i)
        order[static_cast<std::size_t>(kSettingKeys[i].writeRank)] = i;
    return order;
}

}  // namespace binding

// The order of the settings write, as indices into kSettingKeys: "H", "W",
// "T", "L" of both windows, then the options, "rnd", "wfit", "wmon", "fade", "cap" and "wcap" last. A file written from scratch
// lists its sections and keys in this order.
inline constexpr std::array<std::size_t, kSettingCount> kWriteOrder = binding::WriteOrderOf();

// The main window's keys; optionWindow stays empty.
Settings ReadMainSettings(IniStore& store);

// The options window's keys.
OptionWindowPlacement ReadOptionWindowPlacement(IniStore& store);

// Writes every key in kWriteOrder, those of the options window only when
// s.optionWindow holds a placement. A failing write throws and leaves the
// later keys unwritten.
void WriteSettings(IniStore& store, const Settings& s);

}  // namespace lf
