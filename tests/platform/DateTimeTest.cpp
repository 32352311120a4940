/*
 * Checks calendar arithmetic on wall-clock values that carry no time zone. Text goes through a
 * small helper into a value, and the tests then compare its formatted text, its millisecond count
 * and the results of adding and subtracting seconds. The count starts at 0001-01-01 00:00:00,
 * which is also the default-constructed value, so one scale serves conversion, difference and
 * addition. Results outside the years 1 to 9999 are expected to stop at the nearest limit.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

using qv::DateTime;

namespace {
// A failed parse is recorded together with its text but does not stop the test; the zero date-time
// stands in so that the remaining checks can still run.
DateTime P(const char* text) {
    auto t = DateTime::Parse(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(DateTime{});
}
} // namespace

TEST(DateTime, FormatAndParseRoundTrip) {
    for (const char* text : {"2026-12-23 14:05:09", "0001-01-01 00:00:00", "9999-12-31 23:59:59", "2000-02-29 00:00:00",
                             "2024-02-29 23:59:59", "1970-01-01 00:00:00"}) {
        SCOPED_TRACE(text);
        const DateTime t = P(text);
        EXPECT_TRUE(t.IsValid());
        EXPECT_EQ(t.Format(), text);
        EXPECT_EQ(DateTime::Parse(t.Format()), t);
    }
    // Format drops the 42 milliseconds, while FormatCompact writes them as three padded digits
    // after the second, 17 digits in all. Text from Format therefore loses the milliseconds when
    // it is parsed back.
    const DateTime t{2026, 12, 23, 14, 5, 9, 42};
    EXPECT_EQ(t.Format(), "2026-12-23 14:05:09");
    EXPECT_EQ(t.FormatCompact(), "20261223140509042");
    EXPECT_EQ(DateTime{}.FormatCompact(), "00010101000000000");
}

TEST(DateTime, ParseRejectsMalformedText) {
    for (const char* text : {
             "",
             "2026-12-23",
             "2026-12-23 14:05",
             "2026-12-23 14:05:09 ",
             " 2026-12-23 14:05:09",
             "2026-12-23T14:05:09",
             "2026/12/23 14:05:09",
             "2026-12-23 14.05.09",
             "2026-12-23 14:05:09.000",
             "2026-12-23 14:5:09",
             "2026-12-23 14:05:0x",
             "+026-12-23 14:05:09",
             "-026-12-23 14:05:09",
             "2026-13-01 00:00:00",
             "2026-00-10 00:00:00",
             "2026-12-00 00:00:00",
             "2026-04-31 00:00:00",
             "2025-02-29 00:00:00",
             "2100-02-29 00:00:00",
             "2026-12-23 24:00:00",
             "2026-12-23 23:60:00",
             "2026-12-23 23:59:60",
             "0000-01-01 00:00:00",
             "12/23/2026 2:05:09 PM",
             "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96-12-23 14:05:09", // full-width digits
         }) {
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
    }
    // The explicit length of 19 makes the NUL part of the text, in the place of the last digit.
    // The length is then right, so the parser has to reject the character itself.
    EXPECT_FALSE(DateTime::Parse(std::string_view("2026-12-23 14:05:0\0", 19)).has_value());
}

// Seconds since the zero date-time, from an independent proleptic Gregorian calendar.
TEST(DateTime, MillisecondsCountFromTheZeroDateTime) {
    // For 0004-02-29 the count is 3 * 365 + 31 + 28 = 1154 days, times 86400 = 99705600 seconds.
    const struct {
        const char* text;
        int64_t seconds;
    } cases[] = {
        {"0001-01-01 00:00:00", 0},           {"0004-02-29 00:00:00", 99705600},
        {"1600-03-01 00:00:00", 50464684800}, {"1900-03-01 00:00:00", 59931705600},
        {"1970-01-01 00:00:00", 62135596800}, {"2000-02-29 23:59:59", 63087465599},
        {"2026-12-23 14:05:09", 63933631509}, {"9999-12-31 23:59:59", 315537897599},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTime t = P(c.text);
        EXPECT_EQ(t.ToMilliseconds(), c.seconds * 1000);
        EXPECT_EQ(DateTime::FromMilliseconds(c.seconds * 1000 + 7),
                  (DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, 7}));
        // The largest count, about 3.2e14 ms, is well below 2^53, so a double holds these values
        // exactly and no tolerance is needed.
        EXPECT_EQ(DateTime::DiffSeconds(t, DateTime::Zero()), double(c.seconds));
        EXPECT_EQ(DateTime::Zero().AddSeconds(double(c.seconds)), t);
    }
}

TEST(DateTime, DifferenceAndAdditionAcrossCalendarBoundaries) {
    const struct {
        const char *from, *to;
        double seconds;
    } cases[] = {
        {"2026-12-23 23:59:30", "2026-12-24 00:00:30", 60},        // midnight
        {"2026-01-31 23:00:00", "2026-02-01 01:00:00", 7200},      // month end
        {"2026-04-30 12:00:00", "2026-05-01 12:00:00", 86400},     // 30-day month
        {"2026-12-31 23:59:59", "2027-01-01 00:00:00", 1},         // year end
        {"2024-02-28 12:00:00", "2024-03-01 12:00:00", 2 * 86400}, // leap year
        {"2025-02-28 12:00:00", "2025-03-01 12:00:00", 86400},     // common year
        {"1900-02-28 00:00:00", "1900-03-01 00:00:00", 86400},     // century, not leap
        {"2026-03-29 01:30:00", "2026-03-29 03:30:00", 7200},      // wall clock: no DST shift
        {"2026-12-23 14:05:09", "2026-12-23 14:05:09", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const DateTime a = P(c.from), b = P(c.to);
        // Both directions are tested, so borrowing back over a month or year end is covered as
        // well as carrying forward.
        EXPECT_EQ(DateTime::DiffSeconds(b, a), c.seconds);
        EXPECT_EQ(DateTime::DiffSeconds(a, b), -c.seconds);
        EXPECT_EQ(a.AddSeconds(c.seconds), b);
        EXPECT_EQ(b.AddSeconds(-c.seconds), a);
    }
    EXPECT_EQ(P("2026-12-23 14:05:09").AddSeconds(0.0015).millisecond, 2); // rounded to the millisecond
    // A quarter second back borrows from the second: 9000 - 250 = 8750 ms, hence second 8 and
    // millisecond 750.
    EXPECT_EQ(P("2026-12-23 14:05:09").AddSeconds(-0.25), (DateTime{2026, 12, 23, 14, 5, 8, 750}));
}

TEST(DateTime, ZeroDateTimeAndCalendarLimits) {
    const DateTime zero = DateTime::Zero();
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero, DateTime{});
    EXPECT_EQ(zero.Format(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::Parse("0001-01-01 00:00:00"), zero);
    EXPECT_FALSE(P("0001-01-01 00:00:01").IsZero());
    EXPECT_LT(zero, P("0001-01-01 00:00:01"));
    // Clamped, never wrapped: the calendar has no year 0 or 10000.
    EXPECT_EQ(zero.AddSeconds(-1), zero);
    // 1e300 does not fit a 64-bit integer, and converting such a double or a NaN is undefined in
    // C++, so the range has to be settled before the conversion.
    EXPECT_EQ(zero.AddSeconds(-1e300), zero);
    const DateTime last{9999, 12, 31, 23, 59, 59, 999};
    // The clamp lands on the last millisecond, 999, not on the last whole second.
    EXPECT_EQ(P("9999-12-31 23:59:59").AddSeconds(5), last);
    EXPECT_EQ(zero.AddSeconds(1e300), last);
    EXPECT_EQ(zero.AddSeconds(std::numeric_limits<double>::quiet_NaN()), zero);
    // Out-of-range fields carry over.
    EXPECT_EQ(DateTime::FromMilliseconds((DateTime{2026, 13, 32, 0, 0, 0, 0}).ToMilliseconds()),
              P("2027-02-01 00:00:00"));
    // Month 13 of 2026 counted as January 2027 above, yet the same kind of value is not valid as
    // it stands.
    EXPECT_FALSE((DateTime{2026, 13, 1, 0, 0, 0, 0}).IsValid());
}
