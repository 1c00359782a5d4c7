#pragma once
// When a photo was taken, as the caption shows it: the photo's own date
// (its Exif text, or what the system decoder's metadata says), else the
// file's last write. A text that is no date counts as none, so that the next
// source is asked.
#include <cstddef>
#include <optional>
#include <string>

namespace lf {

struct PhotoDate {
    int year = 0;  // 1 to 9999
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    bool operator==(const PhotoDate& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute;
    }
};

// A date and time built from its parts, or nothing when one is out of range
// (month 13, 31 April, 29 February outside a leap year, hour 24).
std::optional<PhotoDate> MakePhotoDate(int year, int month, int day, int hour, int minute,
                                       int second = 0);

// Exif's "YYYY:MM:DD HH:MM:SS" (the 19 characters; what follows them is not
// read). Nothing for fewer characters, blanks or other characters in place
// of digits, "0000:00:00 00:00:00" and parts out of range.
std::optional<PhotoDate> ParseExifDate(const char* text, std::size_t size);
inline std::optional<PhotoDate> ParseExifDate(const std::string& text) {
    return ParseExifDate(text.data(), text.size());
}

// "2024/05/03 14:22".
std::string FormatPhotoDate(const PhotoDate& date);

// The photo's own date, else the file's; empty when neither is known.
std::string DateShown(const std::optional<PhotoDate>& taken,
                      const std::optional<PhotoDate>& written);

}  // namespace lf
