#include "core/photo_date.h"

#include <cstdio>

namespace lf {

namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// n ASCII digits at text, or -1.
int Digits(const char* text, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

}  // namespace

std::optional<PhotoDate> MakePhotoDate(int year, int month, int day, int hour, int minute,
                                       int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysIn(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)  // 60: a leap second
        return std::nullopt;
    return PhotoDate{year, month, day, hour, minute};
}

std::optional<PhotoDate> ParseExifDate(const char* text, std::size_t size) {
    if (!text || size < 19) return std::nullopt;
    static const char kShape[] = "dddd:dd:dd dd:dd:dd";
    for (int i = 0; i < 19; ++i)
        if (kShape[i] != 'd' && text[i] != kShape[i]) return std::nullopt;
    return MakePhotoDate(Digits(text, 4), Digits(text + 5, 2), Digits(text + 8, 2),
                         Digits(text + 11, 2), Digits(text + 14, 2), Digits(text + 17, 2));
}

std::string FormatPhotoDate(const PhotoDate& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute);
    return text;
}

std::string DateShown(const std::optional<PhotoDate>& taken,
                      const std::optional<PhotoDate>& written) {
    if (taken) return FormatPhotoDate(*taken);
    if (written) return FormatPhotoDate(*written);
    return std::string();
}

}  // namespace lf
