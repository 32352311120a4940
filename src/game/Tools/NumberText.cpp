/*
 * Converts numbers to and from the text of the authored formats without touching the locale. Both
 * readers trim white space, check the syntax by hand and return nullopt with an optional reason
 * when the text does not fit, so a half-read number never reaches the caller. The writers build on
 * to_chars; WriteFloat takes its shortest digits and lays them out again in plain or exponent
 * notation. Nothing is kept between calls.
 */
#include "Tools/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text, so it lives only as long as that text does.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SetWhy(std::string* why, const char* reason) {
    if (why) *why = reason;
}

} // namespace

std::optional<int32_t> NumberText::ReadInt32(std::string_view text, std::string* why) {
    std::string_view s = Trim(text);
    if (s.empty()) {
        SetWhy(why, "empty, an integer is expected");
        return std::nullopt;
    }
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches a lone "+" or "-", which the digit loop below would accept as zero.
    if (s.empty()) {
        SetWhy(why, "a sign without digits is not an integer");
        return std::nullopt;
    }
    for (char c : s)
        if (!IsDigit(c)) {
            SetWhy(why, "not an integer");
            return std::nullopt;
        }
    // Accumulate in 64 bits so that INT32_MIN, whose magnitude has no positive int32, reads.
    int64_t magnitude = 0;
    for (char c : s) {
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so even a very long run of digits stops here before 64 bits
        // could overflow. The limit is 2147483648, which only a minus sign makes valid.
        if (magnitude > int64_t(INT32_MAX) + 1) {
            SetWhy(why, "out of range for a 32-bit integer");
            return std::nullopt;
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Only +2147483648 gets this far and fails; with a minus sign the same magnitude is INT32_MIN.
    if (value > INT32_MAX) {
        SetWhy(why, "out of range for a 32-bit integer");
        return std::nullopt;
    }
    return int32_t(value);
}

std::optional<float> NumberText::ReadFloat(std::string_view text, std::string* why) {
    const std::string_view s = Trim(text);
    if (s.empty()) {
        SetWhy(why, "empty, a number is expected");
        return std::nullopt;
    }
    // Check the whole syntax ourselves: from_chars would also take "inf", "nan" and ".5".
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    const size_t intStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // At least one digit must stand before the point, so ".5" stops here.
    if (i == intStart) {
        SetWhy(why, "not a number");
        return std::nullopt;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        if (i == fracStart) {
            SetWhy(why, "a decimal point needs digits after it");
            return std::nullopt;
        }
    }
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        const size_t expStart = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        if (i == expStart) {
            SetWhy(why, "an exponent needs digits");
            return std::nullopt;
        }
    }
    // Anything left over spoils the whole text: "1,5" stops at the comma and gets the hint about
    // the decimal point.
    if (i != s.size()) {
        SetWhy(why, s[i] == ',' ? "not a number (the decimal point is \".\")" : "not a number");
        return std::nullopt;
    }

    // from_chars takes no leading "+".
    std::string_view digits = s;
    if (digits.front() == '+') digits.remove_prefix(1);
    float value = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (r.ec == std::errc()) return value;
    if (r.ec == std::errc::result_out_of_range) {
        // Either too large (rejected: it would be infinity) or too small (reads as zero).
        double wide = 0;
        // A float reports both extremes with the same error, so the text is read again as a
        // double: "1e39" gives a large value and is rejected, "1e-50" gives a tiny one and becomes
        // zero.
        const auto rd = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
        const bool tiny = rd.ec == std::errc() ? std::fabs(wide) < 1.0 : negativeExponent;
        // The sign survives, so a tiny negative number reads as negative zero.
        if (tiny) return digits.front() == '-' ? -0.0f : 0.0f;
        SetWhy(why, "out of range for a 32-bit float");
        return std::nullopt;
    }
    SetWhy(why, "not a number");
    return std::nullopt;
}

std::string NumberText::WriteInt32(int32_t value) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string NumberText::WriteFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits, in the form [-]d[.ddd]e(+|-)XX.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, size_t(r.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t ePos = sci.find('e');
    std::string digits;
    // Collects the digits without the point: 1.5 comes as "1.5e+00" and leaves "15" with exponent
    // 0.
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    if (digits == "0") exponent = 0; // zero: "0", not "0E+00"

    // Decimal position: value = 0.d1d2d3... x 10^scale.
    const int scale = exponent + 1;
    const int maxDigits = std::max(int(digits.size()), 9);
    // 1.5E+10 has scale 11, above 9, and takes an exponent; 0.0001 has scale -3 and stays plain,
    // while 0.00001 has -4 and becomes "1E-05".
    if (digits != "0" && (scale > maxDigits || scale < -3)) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int e = std::abs(exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
        return out;
    }
    // Zeros go between the point and the digits: 0.0001 has scale -3, so three of them precede the
    // "1".
    if (scale <= 0) {
        out += "0.";
        out.append(size_t(-scale), '0');
        out += digits;
        return out;
    }
    // A whole number is padded up to its scale: 30 has the digit "3" and scale 2, so one zero
    // follows.
    if (int(digits.size()) <= scale) {
        out += digits;
        out.append(size_t(scale) - digits.size(), '0');
        return out;
    }
    out.append(digits, 0, size_t(scale));
    out += '.';
    out.append(digits, size_t(scale), std::string::npos);
    return out;
}
