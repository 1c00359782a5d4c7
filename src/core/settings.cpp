#include "core/settings.h"

#include <cstdint>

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

namespace {

std::string Trimmed(const std::string& s, std::size_t begin, std::size_t end) {
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
    return s.substr(begin, end - begin);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> IniValueIn(const std::string& text, const std::string& section,
                                      const std::string& key) {
    bool inSection = false;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = Trimmed(text, begin, end);
        begin = end + 1;
        if (!line.empty() && line[0] == '[') {
            std::size_t close = line.find(']');
            inSection = close != std::string::npos && SameName(Trimmed(line, 1, close), section);
            continue;
        }
        std::size_t eq = line.find('=');
        if (inSection && eq != std::string::npos && SameName(Trimmed(line, 0, eq), key))
            return Trimmed(line, eq + 1, line.size());
    }
    return std::nullopt;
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

namespace binding {

void WriteTextOnceUsed(IniStore& store, const SettingKey& k, const std::string& value) {
    // No value of ours holds this byte: it tells a missing key from an empty one.
    static const char kAbsent[] = "\x01";
    if (value == k.textDefault && store.ReadString(k.section, k.key, kAbsent) == kAbsent) return;
    store.WriteString(k.section, k.key, value);
}

void ReadLast(IniStore& store, const SettingKey& k, Settings& s) {
    int last = ReadInteger(store, k.section, k.key, k.intDefault);
    // Checked before subtracting, so that INT_MIN cannot overflow.
    s.currentIndex = last < 0 ? -1 : last - 1;
}

void WriteLast(IniStore& store, const SettingKey& k, const Settings& s) {
    WriteInteger(store, k.section, k.key, s.currentIndex);
}

void ReadMode(IniStore& store, const SettingKey& k, Settings& s) {
    s.modeA = store.ReadString(k.section, k.key, k.textDefault) == "A";
}

void WriteMode(IniStore& store, const SettingKey& k, const Settings& s) {
    store.WriteString(k.section, k.key, s.modeA ? "A" : "B");
}

}  // namespace binding

namespace {

void ReadForm(IniStore& store, SettingForm form, Settings& s) {
    for (const SettingKey& k : kSettingKeys)
        if (k.form == form) k.bind.read(store, k, s);
}

}  // namespace

Settings ReadMainSettings(IniStore& store) {
    Settings s{};
    ReadForm(store, SettingForm::Main, s);
    return s;
}

OptionWindowPlacement ReadOptionWindowPlacement(IniStore& store) {
    Settings s{};
    ReadForm(store, SettingForm::Options, s);
    return s.optionWindow.value_or(OptionWindowPlacement{});
}

void WriteSettings(IniStore& store, const Settings& s) {
    for (std::size_t i : kWriteOrder) kSettingKeys[i].bind.write(store, kSettingKeys[i], s);
}

}  // namespace lf
