/*
 * Pins down how numbers are read from and written to text: tables of accepted and refused input,
 * exact output strings, and a round trip through a sweep of float bit patterns. A refused text
 * must give no value and leave a reason in the caller's string. The last test repeats a few
 * conversions while a comma is the decimal point, first in the C++ global locale and then in the C
 * locale. Both are process-wide, so they have to be put back.
 */
#include "Tools/NumberText.h"

#include "DataModel/StageText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

namespace {

struct IntCase {
    const char* text;
    std::optional<int32_t> value;
};

TEST(NumberText, IntegerSyntax) {
    // Blanks are accepted around a number but not inside it, with one sign at most. The range is
    // checked, not wrapped: 2147483647 passes and 2147483648 is refused.
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-3", -3},
        {"  12  ", 12},
        {"\t5\n", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"1 000", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason left by one refused case cannot satisfy the
        // check for the next.
        std::string why;
        EXPECT_EQ(NumberText::ReadInt32(c.text, &why), c.value) << '"' << c.text << '"';
        if (!c.value) {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

struct RealCase {
    const char* text;
    std::optional<float> value;
};

TEST(NumberText, RealSyntax) {
    // A digit is required on both sides of a decimal point and after an exponent mark, so .5, 5.
    // and 1e are refused. Overflow is an error, while underflow is a plain zero.
    const RealCase cases[] = {
        {"2.5", 2.5f},
        {"-2", -2.0f},
        {"+0.25", 0.25f},
        {"1e1", 10.0f},
        {"1E1", 10.0f},
        {"1e+1", 10.0f},
        {"25E-1", 2.5f},
        {" 30 ", 30.0f},
        {"1E-05", 1e-5f},
        {"3.4028235E+38", 3.4028235e38f},
        {"1e-50", 0.0f}, // too small for a float: zero
        {"0.1", 0.1f},
        {"1e39", std::nullopt}, // too large: would be infinity
        {"1e400", std::nullopt},
        {"2,5", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1_5", std::nullopt},
        {"1 5", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto got = NumberText::ReadFloat(c.text, &why);
        EXPECT_EQ(got, c.value) << '"' << c.text << '"';
        if (!c.value) {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
    // Zero and minus zero compare equal, so the sign that survives underflow has to be read from
    // the sign bit.
    EXPECT_TRUE(std::signbit(*NumberText::ReadFloat("-1e-50")));
}

TEST(NumberText, WritesShortestGeneralThenExponentForm) {
    // The output has just enough digits to identify the float: 123456789 is stored as 123456792,
    // and 123456790 already rounds to that. The form changes to an exponent between 0.0001 and
    // 0.00001 at the small end and at 1E+09 at the large end.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {30.0f, "30"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {1.2f, "1.2"},
        {100.0f, "100"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {1e-45f, "1E-45"},
        {123456789.0f, "123456790"},
        {999999936.0f, "999999940"},
        {1e9f, "1E+09"},
        {1.5e10f, "1.5E+10"},
        {3.4028235e38f, "3.4028235E+38"},
        {16777217.0f, "16777216"},
        {std::nanf(""), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberText::WriteFloat(value), text) << text;
    EXPECT_EQ(NumberText::WriteInt32(INT32_MIN), "-2147483648");
}

TEST(NumberText, EveryWrittenFloatReadsBackExactly) {
    // A stride through all bit patterns: every exponent and many mantissas, both signs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 7919) {
        // The 64-bit counter can pass 0xFFFFFFFF and end the loop, where a 32-bit one would wrap
        // round.
        const float v = std::bit_cast<float>(uint32_t(bits));
        // Infinity and NaN are written as words, which the reader refuses, so they cannot make the
        // round trip.
        if (!std::isfinite(v)) continue;
        const std::string text = NumberText::WriteFloat(v);
        const auto back = NumberText::ReadFloat(text);
        ASSERT_TRUE(back) << text;
        // Compared as bits because -0 and 0 are equal as floats.
        ASSERT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(v)) << text;
    }
}

// A locale whose decimal point is a comma, for the C++ streams.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberText, IgnoresACommaDecimalLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    EXPECT_EQ(NumberText::ReadFloat("2.5"), 2.5f);
    EXPECT_EQ(NumberText::WriteFloat(2.5f), "2.5");
    std::locale::global(previous);

    // The C locale too: an installed one with a comma decimal point, or one built for the test.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // On success the matching locale stays in force. On failure an installed locale with another
    // decimal point may be left set, which is why the skip path restores the saved name first.
    auto tryComma = [] {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8",
                                 "es_ES.UTF-8", "it_IT.UTF-8", "pt_BR.UTF-8"})
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return true;
        return false;
    };
    bool comma = tryComma();
    if (!comma && std::system("command -v localedef >/dev/null 2>&1") == 0) {
        const std::string dir = ::testing::TempDir() + "quelvar_locales";
        const std::string build =
            "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(build.c_str()) == 0) {
            // In glibc setlocale searches LOCPATH, so it is set just for this attempt. A locale
            // already loaded stays in force after the variable is removed.
            setenv("LOCPATH", dir.c_str(), 1);
            comma = tryComma();
            unsetenv("LOCPATH");
        }
    }
    if (!comma) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no comma-decimal C locale available";
    }
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    EXPECT_STREQ(printed, "2,5"); // the locale is really in force
    const auto read = NumberText::ReadFloat("2.5");
    const std::string written = NumberText::WriteFloat(2.5f);
    const auto stage = StageText::StrToStageData(
        "StageID_1,StageType_1,StageMap_1,ArrowNumber_5,Star1_1,Star2_2,Star3_3,WindForce_2.5,WindDirection_0,"
        "TimeLimit_0",
        {{1, 2, 3}});
    // The results were taken above, and the locale goes back before the ASSERT below, which could
    // otherwise leave the test early with the comma still in force.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(read, 2.5f);
    EXPECT_EQ(written, "2.5");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->WindForce, 2.5f);
}

} // namespace
