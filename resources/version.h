// The program's version numbers, in one place for the version resource, the
// manifest (made from Lumiframe.manifest.in by CMake), the version box and the
// release zip's name. Plain macros so both windres and the compiler can read
// this file.
#pragma once

#define LF_VERSION_MAJOR 1
#define LF_VERSION_MINOR 3
#define LF_VERSION_PATCH 1
#define LF_VERSION_BUILD 0

// Fixed-part numbers, comma-separated as VERSIONINFO wants them.
#define LF_FILE_VERSION LF_VERSION_MAJOR, LF_VERSION_MINOR, LF_VERSION_PATCH, LF_VERSION_BUILD
#define LF_PRODUCT_VERSION LF_FILE_VERSION

#define LF_STRINGIZE_(x) #x
#define LF_STRINGIZE(x) LF_STRINGIZE_(x)
// "1.3.1": what the version box shows.
#define LF_VERSION_TEXT \
    LF_STRINGIZE(LF_VERSION_MAJOR) "." LF_STRINGIZE(LF_VERSION_MINOR) "." LF_STRINGIZE(LF_VERSION_PATCH)
#define LF_FILE_VERSION_STRING LF_VERSION_TEXT "." LF_STRINGIZE(LF_VERSION_BUILD)
// The string table's product version is deliberately not the fixed one.
#define LF_PRODUCT_VERSION_STRING "1.0.0.0"

#define LF_PRODUCT_NAME "Lumiframe"
#define LF_LEGAL_COPYRIGHT "Copyright (C) 2026 Lumiframe developers (MIT License)"
