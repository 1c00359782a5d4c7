#include "core/settings.h"

#include <cstdint>

#include "core/error.h"

namespace lf {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int ParseInt(const std::string& text, int def) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only spaces: the INI reader already strips other blank characters.
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) return def;  // no digits

    std::uint32_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            int d = HexDigit(text[i]);
            if (d < 0 || value > 0x0FFFFFFFu) return def;
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
    } else {
        const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
        for (; i < n; ++i) {
            char c = text[i];
            if (c < '0' || c > '9') return def;
            auto d = static_cast<std::uint32_t>(c - '0');
            if (value > (limit - d) / 10) return def;
            value = value * 10 + d;
        }
    }
    // Unsigned negation and the cast wrap like 32-bit arithmetic.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

int ReadInteger(IniStore& store, const std::string& section, const std::string& key, int def) {
    return ParseInt(store.ReadString(section, key, ""), def);
}

void WriteInteger(IniStore& store, const std::string& section, const std::string& key, int value) {
    store.WriteString(section, key, std::to_string(value));
}

bool ReadSwitch(IniStore& store, const std::string& section, const std::string& key,
                const std::string& def) {
    return store.ReadString(section, key, def) == "True";
}

void WriteSwitch(IniStore& store, const std::string& section, const std::string& key, bool on) {
    store.WriteString(section, key, on ? "True" : "");
}

const SettingKey& KeyOf(SettingId id) {
    for (const SettingKey& k : kSettingKeys) {
        if (k.id == id) return k;
    }
    Raise(Format("unknown setting %d", static_cast<int>(id)));
}

namespace {

bool IsOptionWinKey(SettingId id) {
    return id == SettingId::OptionWinTop || id == SettingId::OptionWinLeft ||
           id == SettingId::OptionWinWidth || id == SettingId::OptionWinHeight;
}

int ReadIntKey(IniStore& store, const SettingKey& k) {
    return ReadInteger(store, k.section, k.key, k.intDefault);
}

std::string ReadTextKey(IniStore& store, const SettingKey& k) {
    return store.ReadString(k.section, k.key, k.textDefault);
}

}  // namespace

MainSettings ReadMainSettings(IniStore& store) {
    MainSettings s{};
    for (const SettingKey& k : kSettingKeys) {
        switch (k.id) {
            case SettingId::WindowTop: s.top = ReadIntKey(store, k); break;
            case SettingId::WindowLeft: s.left = ReadIntKey(store, k); break;
            case SettingId::WindowWidth: s.clientWidth = ReadIntKey(store, k); break;
            case SettingId::WindowHeight: s.clientHeight = ReadIntKey(store, k); break;
            case SettingId::Last: {
                int last = ReadIntKey(store, k);
                // Checked before subtracting, so that INT_MIN cannot overflow.
                s.currentIndex = last < 0 ? -1 : last - 1;
                break;
            }
            case SettingId::Alp: s.alp = ReadIntKey(store, k); break;
            case SettingId::Interval: s.interval = ReadIntKey(store, k); break;
            case SettingId::Pos: s.pos = ReadTextKey(store, k); break;
            case SettingId::Mode: s.modeA = ReadTextKey(store, k) == "A"; break;
            case SettingId::Bord: s.border = ReadSwitch(store, k.section, k.key, k.textDefault); break;
            case SettingId::TopMost: s.topMost = ReadSwitch(store, k.section, k.key, k.textDefault); break;
            case SettingId::Mini: s.hideOnClick = ReadSwitch(store, k.section, k.key, k.textDefault); break;
            default: break;  // the options window reads its own keys
        }
    }
    return s;
}

OptionWindowPlacement ReadOptionWindowPlacement(IniStore& store) {
    OptionWindowPlacement p{};
    for (const SettingKey& k : kSettingKeys) {
        switch (k.id) {
            case SettingId::OptionWinTop: p.top = ReadIntKey(store, k); break;
            case SettingId::OptionWinLeft: p.left = ReadIntKey(store, k); break;
            case SettingId::OptionWinWidth: p.width = ReadIntKey(store, k); break;
            case SettingId::OptionWinHeight: p.height = ReadIntKey(store, k); break;
            default: break;
        }
    }
    return p;
}

void WriteSettings(IniStore& store, const MainSettings& main,
                   const OptionWindowPlacement* optionWindow) {
    for (SettingId id : kWriteOrder) {
        if (IsOptionWinKey(id) && optionWindow == nullptr) continue;
        const SettingKey& k = KeyOf(id);
        switch (id) {
            case SettingId::WindowTop: WriteInteger(store, k.section, k.key, main.top); break;
            case SettingId::WindowLeft: WriteInteger(store, k.section, k.key, main.left); break;
            case SettingId::WindowWidth: WriteInteger(store, k.section, k.key, main.clientWidth); break;
            case SettingId::WindowHeight: WriteInteger(store, k.section, k.key, main.clientHeight); break;
            case SettingId::OptionWinTop: WriteInteger(store, k.section, k.key, optionWindow->top); break;
            case SettingId::OptionWinLeft: WriteInteger(store, k.section, k.key, optionWindow->left); break;
            case SettingId::OptionWinWidth: WriteInteger(store, k.section, k.key, optionWindow->width); break;
            case SettingId::OptionWinHeight: WriteInteger(store, k.section, k.key, optionWindow->height); break;
            // "Last" stores the index as it is; the read subtracts one again.
            case SettingId::Last: WriteInteger(store, k.section, k.key, main.currentIndex); break;
            case SettingId::Alp: WriteInteger(store, k.section, k.key, main.alp); break;
            case SettingId::Interval: WriteInteger(store, k.section, k.key, main.interval); break;
            case SettingId::Pos: store.WriteString(k.section, k.key, main.pos); break;
            case SettingId::Mode: store.WriteString(k.section, k.key, main.modeA ? "A" : "B"); break;
            case SettingId::Bord: WriteSwitch(store, k.section, k.key, main.border); break;
            case SettingId::TopMost: WriteSwitch(store, k.section, k.key, main.topMost); break;
            case SettingId::Mini: WriteSwitch(store, k.section, k.key, main.hideOnClick); break;
        }
    }
}

}  // namespace lf
