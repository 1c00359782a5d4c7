#pragma once
// The settings file: how its keys map onto the program's state, and the order
// in which they are read and written. The file itself is behind IniStore.
#include <cstddef>
#include <string>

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

int ReadInteger(IniStore& store, const std::string& section, const std::string& key, int def);
void WriteInteger(IniStore& store, const std::string& section, const std::string& key, int value);

// On exactly when the stored text is "True"; written as "True" or an empty value.
bool ReadSwitch(IniStore& store, const std::string& section, const std::string& key,
                const std::string& def);
void WriteSwitch(IniStore& store, const std::string& section, const std::string& key, bool on);

enum class SettingId {
    WindowTop, WindowLeft, WindowWidth, WindowHeight,
    OptionWinTop, OptionWinLeft, OptionWinWidth, OptionWinHeight,
    Last, Alp, Interval, Pos, Mode, Bord, TopMost, Mini,
};

enum class SettingType { Integer, String, Switch };

struct SettingKey {
    SettingId id;
    const char* section;
    const char* key;
    SettingType type;
    int intDefault;           // Integer keys
    const char* textDefault;  // String and Switch keys
};

// Every key of the file, in the order it is read (main window, then the
// options window's placement). Reading and writing both go through it.
inline constexpr SettingKey kSettingKeys[] = {
    {SettingId::WindowTop, "window", "T", SettingType::Integer, 50, nullptr},
    {SettingId::WindowLeft, "window", "L", SettingType::Integer, 50, nullptr},
    {SettingId::WindowWidth, "window", "W", SettingType::Integer, 300, nullptr},
    {SettingId::WindowHeight, "window", "H", SettingType::Integer, 200, nullptr},
    {SettingId::Last, "option", "Last", SettingType::Integer, 1, nullptr},
    {SettingId::Alp, "option", "alp", SettingType::Integer, 255, nullptr},
    {SettingId::Interval, "option", "int", SettingType::Integer, 10000, nullptr},
    {SettingId::Pos, "option", "pos", SettingType::String, 0, "tate"},
    {SettingId::Mode, "option", "mode", SettingType::String, 0, "A"},
    {SettingId::Bord, "option", "Bord", SettingType::Switch, 0, "True"},
    {SettingId::TopMost, "option", "Top", SettingType::Switch, 0, "False"},
    {SettingId::Mini, "option", "mini", SettingType::Switch, 0, ""},
    {SettingId::OptionWinTop, "optionWin", "T", SettingType::Integer, 200, nullptr},
    {SettingId::OptionWinLeft, "optionWin", "L", SettingType::Integer, 200, nullptr},
    {SettingId::OptionWinWidth, "optionWin", "W", SettingType::Integer, 400, nullptr},
    {SettingId::OptionWinHeight, "optionWin", "H", SettingType::Integer, 220, nullptr},
};

// The order of the settings write; a file written from scratch lists its
// sections and keys in this order.
inline constexpr SettingId kWriteOrder[] = {
    SettingId::WindowHeight, SettingId::WindowWidth, SettingId::WindowTop, SettingId::WindowLeft,
    SettingId::OptionWinHeight, SettingId::OptionWinWidth, SettingId::OptionWinTop,
    SettingId::OptionWinLeft,
    SettingId::Last, SettingId::Interval, SettingId::Alp, SettingId::Pos, SettingId::Mode,
    SettingId::Bord, SettingId::TopMost, SettingId::Mini,
};

const SettingKey& KeyOf(SettingId id);

// What the settings phase takes from the file. border, topMost and hideOnClick
// are the stored states; alp is the stored value before the opacity rule.
struct MainSettings {
    int top, left, clientWidth, clientHeight;
    int currentIndex;  // stored "Last" - 1, never below -1
    int alp;
    int interval;
    std::string pos;
    bool modeA;
    bool border;
    bool topMost;
    bool hideOnClick;
};

MainSettings ReadMainSettings(IniStore& store);

struct OptionWindowPlacement {
    int top, left, width, height;
};

OptionWindowPlacement ReadOptionWindowPlacement(IniStore& store);

// Writes every key in kWriteOrder. optionWindow is null while the options
// window does not exist yet; its keys are then left out. A failing write
// throws and leaves the later keys unwritten.
void WriteSettings(IniStore& store, const MainSettings& main,
                   const OptionWindowPlacement* optionWindow);

}  // namespace lf
