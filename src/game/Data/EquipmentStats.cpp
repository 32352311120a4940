#include "Data/EquipmentStats.h"

// Each step is stored in a float so that no wider intermediate or fused operation changes the
// last bit.

float EquipmentStats::GetBowPower(const EquipmentDataPrefab& bow) {
    const float ratio = float(bow.poundage) / 1000.0f;
    return ratio + 1.0f;
}

float EquipmentStats::GetDrawSpeed(const EquipmentDataPrefab& bow) {
    // 64-bit so that an absurd rating near INT32_MIN cannot overflow.
    const int64_t over = int64_t(bow.openBowSpeed) - 100;
    const float ratio = float(over) / 100.0f;
    return ratio + 1.0f;
}

float EquipmentStats::GetWindCost(const EquipmentDataPrefab& arrow) {
    const float ratio = float(arrow.WindCost) / -100.0f;
    return ratio + 1.0f;
}

float EquipmentStats::GetMagnifierDistance(const EquipmentDataPrefab& scope) {
    const float ratio = scope.AimDistance / -100.0f;
    const float narrowing = ratio * 12.0f;
    return narrowing + 36.0f;
}
