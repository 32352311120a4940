#include "core/Json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qv {

namespace {
bool InLiteral(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
           c == '.';
}
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the white space and (when allowed) comments from i; a comment that is not closed is
// left in place, so the read fails on it as on the text itself.
size_t SkipLayout(std::string_view text, size_t i, bool comments) {
    while (i < text.size()) {
        if (Space(text[i])) {
            ++i;
        } else if (comments && text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (comments && text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos) return i;
            i = close + 2;
        } else {
            break;
        }
    }
    return i;
}
} // namespace

std::string WithoutLayout(std::string_view text, bool comments) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t next = SkipLayout(text, i, comments);
        if (next != i) {
            i = next;
            // `1 2` must not become `12`, nor `tru e` become `true`.
            if (!out.empty() && i < text.size() && InLiteral(out.back()) && InLiteral(text[i])) out += ' ';
            continue;
        }
        if (text[i] == '"') { // a string, escapes and all, as it is
            const size_t start = i++;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::optional<float> JsonFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return std::nullopt;
    return float(d);
}

std::optional<int32_t> JsonInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= uint64_t(INT32_MAX)) return int32_t(u);
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return int32_t(i);
    }
    return std::nullopt;
}

int32_t SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(v);
}

} // namespace qv
