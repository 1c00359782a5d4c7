#pragma once
// The one error type of the program. Its message is CP932 text; the dispatch
// shows it in the standard error box.
#include <cstdarg>
#include <stdexcept>
#include <string>

namespace lf {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// printf-style formatting into a std::string (the texts are CP932 bytes; %s
// copies bytes unchanged).
std::string Format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

[[noreturn]] inline void Raise(const std::string& message) { throw Error(message); }

}  // namespace lf
