/*
 * Converts between calendar fields and a count of milliseconds by way of a day number, so that
 * shifts and differences are worked out on one integer. AddSeconds goes through ToMilliseconds and
 * back through FromMilliseconds, whose clamp keeps the result inside the supported years. Parse
 * checks the layout of the text first and the ranges of the fields afterwards, with IsValid.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <cstdio>

namespace qv {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil); month may
// be any integer, it is normalised first.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Carries whole years out of the month, rounding down for months below 1: month 13 adds a
    // year, month 0 takes one off and becomes December on the next line.
    y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    m = ((m - 1) % 12 + 12) % 12 + 1;
    // Years are counted from March here, so the leap day comes last and January and February
    // belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil. Day 0 shifts to 719468, which is era 4, year 369 of the era and day
// 306 counted from March 1, hence 1970-01-01.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

const int64_t kZeroDays = DaysFromCivil(1, 1, 1);
const int64_t kMaxMs = (DaysFromCivil(10000, 1, 1) - kZeroDays) * kMsPerDay - 1;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

bool DateTime::IsValid() const {
    // The month is tested before DaysInMonth is called, because that function indexes its table
    // with m - 1.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

int64_t DateTime::ToMilliseconds() const {
    const int64_t days = DaysFromCivil(year, month, day) - kZeroDays;
    return days * kMsPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

DateTime DateTime::FromMilliseconds(int64_t ms) {
    // After the clamp ms is not negative, so the divisions and remainders below yield fields
    // within their ranges.
    ms = ms < 0 ? 0 : ms > kMaxMs ? kMaxMs : ms;
    DateTime t;
    CivilFromDays(ms / kMsPerDay + kZeroDays, t.year, t.month, t.day);
    int64_t rest = ms % kMsPerDay;
    t.millisecond = int(rest % 1000);
    rest /= 1000;
    t.second = int(rest % 60);
    rest /= 60;
    t.minute = int(rest % 60);
    t.hour = int(rest / 60);
    return t;
}

double DateTime::DiffSeconds(const DateTime& a, const DateTime& b) {
    return double(a.ToMilliseconds() - b.ToMilliseconds()) / 1000.0;
}

DateTime DateTime::AddSeconds(double seconds) const {
    if (!std::isfinite(seconds)) return *this;
    // Beyond the calendar either way: clamp before converting, so the integer cannot overflow.
    const double ms = std::round(seconds * 1000.0);
    if (ms > double(kMaxMs)) return FromMilliseconds(seconds > 0 ? kMaxMs : 0);
    if (ms < -double(kMaxMs)) return FromMilliseconds(0);
    return FromMilliseconds(ToMilliseconds() + int64_t(ms));
}

std::string DateTime::Format() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::string DateTime::FormatCompact() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%03d", year, month, day, hour, minute, second, millisecond);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Positions of the digits of "YYYY-MM-DD HH:MM:SS" and the separator between fields.
    if (text.size() != 19) return std::nullopt;
    const char* pattern = "dddd-dd-dd dd:dd:dd";
    for (size_t i = 0; i < 19; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    DateTime t;
    t.year = num(0, 4);
    t.month = num(5, 2);
    t.day = num(8, 2);
    t.hour = num(11, 2);
    t.minute = num(14, 2);
    t.second = num(17, 2);
    // The layout check lets through texts such as 2026-02-30 or an hour of 24; they are turned
    // away here. Milliseconds stay 0, since the text carries none.
    if (!t.IsValid()) return std::nullopt;
    return t;
}

} // namespace qv
