#pragma once
// Numbers in the authored text formats (stage text, layout text, motion text). They always use
// "." as the decimal point, whatever locale the process runs under: nothing here consults the
// C or C++ locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class NumberText {
public:
    // Optional "+" or "-", then decimal digits; no fraction, no group separators; must fit in
    // 32 bits. Spaces, tabs and line breaks around the number are ignored. On failure `why`
    // (when given) gets a short reason such as "not an integer" or "out of range".
    static std::optional<int32_t> ReadInt32(std::string_view text, std::string* why = nullptr);

    // Optional sign, digits, optionally "." and at least one more digit, optionally "E" or "e"
    // with an optional sign and digits. White space around it is ignored. A magnitude too large
    // for a 32-bit float is rejected (it would read as infinity); one too small reads as zero.
    // "inf", "nan", hexadecimal and a comma decimal point are rejected.
    static std::optional<float> ReadFloat(std::string_view text, std::string* why = nullptr);

    // Plain decimal, "-" for negatives.
    static std::string WriteInt32(int32_t value);

    // The shortest text that reads back to exactly `value`: general notation for most
    // magnitudes ("1.5", "-0.25", "30", "0.0001", "123456790"), exponent notation with a
    // signed two-digit-minimum exponent below 1E-04 or beyond nine integer digits ("1E-05",
    // "1.5E+10", "3.4028235E+38"). Negative zero is "-0". Non-finite values are written as
    // "NaN", "Infinity" and "-Infinity", which ReadFloat rejects.
    static std::string WriteFloat(float value);
};
