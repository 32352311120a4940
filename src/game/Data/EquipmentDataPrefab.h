#pragma once
// One equipment catalogue entry. Its values are content (content/equipment.json).
#include <cstdint>
#include <string>

enum class EquipmentType : int32_t {
    弓 = 1,     // bow
    箭 = 2,     // arrow
    瞄准镜 = 3, // scope
};

enum class EquipmentCostType : int32_t {
    Coin = 1,
    Diamond = 2,
    Owned = 3, // the shop's page of owned items; never the currency of an entry
};

struct EquipmentDataPrefab {
    EquipmentType equipmentType = EquipmentType::弓;
    EquipmentCostType equipmentCostType = EquipmentCostType::Coin;
    int32_t equipmentCost = 0;
    int32_t equipmentID = 0;
    int32_t equipmentOldID = 0; // an earlier id of the item, read as equipmentID when a profile loads
    std::string equipmentName;
    std::string equipmentMeshName; // model in BowPrefabList and icon in EquipmentIconSpriteList
    int32_t poundage = 0;          // bows: strength
    int32_t openBowSpeed = 0;      // bows: draw speed rating, 100 is normal
    int32_t WindCost = 0;          // arrows: wind resistance, percent
    float AimDistance = 0;         // scopes: magnification rating

    bool operator==(const EquipmentDataPrefab&) const = default;
};
