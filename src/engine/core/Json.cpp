#include "core/Json.h"

#include <cfloat>
#include <cmath>

namespace qv {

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
