/*
 * Formats a refused picture's number into the error raised.
 */
#include "platform/image/limits.h"

#include "core/error.h"

namespace lf {

// Code 41 raises "JPEG エラー #41".
[[noreturn]] void RaiseDecoderError(int code) { Raise(Format("JPEG エラー #%d", code)); }

}  // namespace lf
