#include "platform/RunKey.h"

#include <vector>

#include "core/error.h"
#include "platform/win32.h"

namespace lf {

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

UniqueKey OpenRunKey(REGSAM access, LONG& status) {
    HKEY key = nullptr;
    status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, access, &key);
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

const char kCannotWrite[] = "Windows の起動時に開始する設定を書き込めません。(エラー %ld)";
const char kCannotDelete[] = "Windows の起動時に開始する設定を削除できません。(エラー %ld)";

[[noreturn]] void RaiseRegistry(const char* fmt, LONG status) { Raise(Format(fmt, static_cast<long>(status))); }

std::wstring Expanded(const std::wstring& text) {
    DWORD n = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (n == 0) return text;
    std::wstring out(n, L'\0');
    n = ExpandEnvironmentStringsW(text.c_str(), &out[0], n);
    if (n == 0 || n > out.size()) return text;
    out.resize(n - 1);
    return out;
}

}  // namespace

std::optional<std::wstring> ReadRunValue(const wchar_t* name) {
    LONG status = ERROR_SUCCESS;
    UniqueKey key = OpenRunKey(KEY_QUERY_VALUE, status);
    if (!key) return std::nullopt;
    // The value may change between the size and the read; a few tries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, bytes = 0;
        if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
        std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
        // Stored text need not end in a zero; it ends at the first one or at its size.
        std::wstring text(data.data(), got / sizeof(wchar_t));
        text = text.substr(0, text.find(L'\0'));
        return type == REG_EXPAND_SZ ? Expanded(text) : text;
    }
    return std::nullopt;
}

void WriteRunValue(const wchar_t* name, const std::wstring& command) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr);
    if (status != ERROR_SUCCESS) RaiseRegistry(kCannotWrite, status);
    UniqueKey owned(key);
    status = RegSetValueExW(owned.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) RaiseRegistry(kCannotWrite, status);
}

void DeleteRunValue(const wchar_t* name) {
    LONG status = ERROR_SUCCESS;
    UniqueKey key = OpenRunKey(KEY_SET_VALUE, status);
    if (!key) {
        if (status == ERROR_FILE_NOT_FOUND) return;
        RaiseRegistry(kCannotDelete, status);
    }
    status = RegDeleteValueW(key.get(), name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) RaiseRegistry(kCannotDelete, status);
}

}  // namespace lf
