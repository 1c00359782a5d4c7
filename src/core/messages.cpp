#include "core/messages.h"

#include "core/cp932.h"
#include "version.h"

#include <new>

namespace lf {

std::string ErrorBoxText(const std::string& message) {
    if (message.empty()) return message;
    std::size_t last = 0;
    for (std::size_t i = 0; i < message.size(); i += CharLength(message, i)) last = i;
    if (static_cast<unsigned char>(message[last]) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

Text ErrorBoxText(const Text& message) {
    if (message.empty()) return message;
    const std::string& last = message.Parts().back().bytes;
    return ErrorBoxText(last).size() > last.size() ? message + "." : message;
}

std::string ErrorMessageOf(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "メモリが不足しています";
    return error.what();
}

std::string VersionBoxText(const std::string& homepage) {
    std::string text = "『" LF_PRODUCT_NAME " ver " LF_VERSION_TEXT "』\r\n"
                       "\r\n"
                       LF_LEGAL_COPYRIGHT "\r\n"
                       "\r\n";
    if (homepage.empty())
        return text + "操作方法は " + kNotesFile + " に書いてあります。\r\n"
                      " " + kNotesFile + " を開きますか？";
    return text + "操作方法は作者ホームページ[" + homepage + "]にて公開中です。\r\n"
                  " 作者ホームページに移動しますか？";
}

std::string VersionBoxTarget(const std::string& homepage, const std::string& exePath) {
    if (!homepage.empty()) return homepage;
    std::size_t slash = LastDelimiter(exePath, "\\/:");
    return (slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1)) + kNotesFile;
}

}  // namespace lf
