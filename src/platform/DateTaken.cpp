#include "platform/DateTaken.h"

#include <windows.h>

namespace lf {

namespace {

// The time zone's rule of that date, not today's: a summer photo read in
// winter shows the hour it was written at.
std::optional<PhotoDate> LocalDate(std::uint64_t fileTime) {
    if (fileTime == 0) return std::nullopt;
    FILETIME ft{DWORD(fileTime), DWORD(fileTime >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    return MakePhotoDate(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
}

}  // namespace

std::string DateTakenText(const LoadedImage& photo, const FileStamp& stamp) {
    return DateShown(photo.DateTaken(), LocalDate(stamp.written));
}

}  // namespace lf
