#pragma once
// The one error type of the program. Its message is a Text (the program's
// Shift-JIS with paths in the system's code page); the dispatch shows it in
// the standard error box. what() gives its bytes joined.
#include <cstdarg>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/text.h"

namespace lf {

class Error : public std::runtime_error {
public:
    explicit Error(Text message) : std::runtime_error(message.Bytes()), message_(std::move(message)) {}
    const Text& Message() const { return message_; }

private:
    Text message_;
};

// printf-style formatting into a std::string (the texts are CP932 bytes; %s
// copies bytes unchanged).
std::string Format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

[[noreturn]] inline void Raise(Text message) { throw Error(std::move(message)); }

}  // namespace lf
