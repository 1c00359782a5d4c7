// Settings integers and the window layout text on any bytes. ParseInt is
// compared with a slow reference built on the C library; the layout parser
// may refuse with lf::Error but must not crash.
#include "core/error.h"
#include "core/layout.h"
#include "core/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

bool AllOf(const std::string& s, std::size_t from, int (*pred)(int)) {
    if (from >= s.size()) return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (!pred(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// What ParseInt must give, or false for "the default".
bool Reference(const std::string& s, std::int32_t& out) {
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::size_t digits = i;
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true, digits = i + 1;
    } else if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        hex = true, digits = i + 2;
    }
    if (!AllOf(s, digits, hex ? isxdigit : isdigit)) return false;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str() + digits, nullptr, hex ? 16 : 10);
    if (errno == ERANGE) return false;
    if (hex) {
        if (v > 0xFFFFFFFFull) return false;
        std::uint32_t u = static_cast<std::uint32_t>(v);
        out = static_cast<std::int32_t>(negative ? 0u - u : u);
        return true;
    }
    if (v > (negative ? 2147483648ull : 2147483647ull)) return false;
    out = static_cast<std::int32_t>(negative ? -static_cast<long long>(v) : static_cast<long long>(v));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Two defaults tell a parsed value from a default one.
    const int a = lf::ParseInt(text, 7), b = lf::ParseInt(text, -9);
    std::int32_t expected = 0;
    if (Reference(text, expected)) {
        Check(a == expected && b == expected, "ParseInt value");
    } else {
        Check(a == 7 && b == -9, "ParseInt default");
    }

    try {
        lf::LayoutObject root = lf::ParseLayout(text);
        Check(!root.name.empty() && !root.className.empty(), "object names");
    } catch (const lf::Error&) {
    }
    return 0;
}
