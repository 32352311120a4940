#pragma once
// Local calendar date-times on the proleptic Gregorian calendar, years 1 to 9999, to the
// millisecond. Arithmetic is on the wall clock as written (no time zone, no daylight-saving
// shifts), so it is exact and the same on every machine; only reading the system clock
// (platform::LocalNow) consults the time zone.
//
//   auto start = qv::DateTime::Parse("2026-12-23 23:59:30");      // std::optional
//   qv::DateTime due = start->AddSeconds(30 * 60);
//   double left = qv::DateTime::DiffSeconds(due, qv::platform::LocalNow());
//   std::string text = due.Format();                              // "2026-12-24 00:29:30"
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    // The zero date-time 0001-01-01 00:00:00.000, which is also the default value.
    static constexpr DateTime Zero() { return {}; }
    bool IsZero() const { return *this == DateTime{}; }
    bool IsValid() const; // every field within its calendar range, day valid for its month

    // Milliseconds since the zero date-time. Out-of-range fields carry over arithmetically
    // (month 13 is January of the next year).
    int64_t ToMilliseconds() const;
    // The inverse, clamped to 0001-01-01 00:00:00.000 .. 9999-12-31 23:59:59.999.
    static DateTime FromMilliseconds(int64_t ms);

    // a - b in seconds (negative when a is earlier).
    static double DiffSeconds(const DateTime& a, const DateTime& b);
    // Moved by seconds (either sign), rounded to the millisecond, clamped to years 1..9999.
    DateTime AddSeconds(double seconds) const;

    // "yyyy-MM-dd HH:mm:ss", e.g. "2026-12-23 14:05:09"; milliseconds are not written.
    std::string Format() const;
    // "yyyyMMddHHmmssfff", e.g. "20261223140509042" (screenshot file names).
    std::string FormatCompact() const;
    // Reads exactly "YYYY-MM-DD HH:MM:SS", what Format writes: no other separators, no spaces
    // around, every field in range. Anything else gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    auto operator<=>(const DateTime&) const = default; // NOLINT(modernize-use-nullptr): clang-tidy 14 misreads it
};

} // namespace qv
