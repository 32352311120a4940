#pragma once
// The four numbers that equipment gives a shot, in 32-bit float arithmetic and in the order of
// operations the game's balance was tuned with. DataManager applies them to the entries of the
// player's current choices.
#include "Data/EquipmentDataPrefab.h"

class EquipmentStats {
public:
    // poundage / 1000 + 1; the arrow's launch speed is 100 times this.
    static float GetBowPower(const EquipmentDataPrefab& bow);
    // (openBowSpeed - 100) / 100 + 1, the subtraction in integers.
    static float GetDrawSpeed(const EquipmentDataPrefab& bow);
    // WindCost / (-100) + 1: the share of the wind that acts on the arrow.
    static float GetWindCost(const EquipmentDataPrefab& arrow);
    // AimDistance / (-100) * 12 + 36: the world camera's sensor width at full draw.
    static float GetMagnifierDistance(const EquipmentDataPrefab& scope);
};
