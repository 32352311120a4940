#pragma once
// Reads the equipment catalogue file (content/equipment.json):
//   {"equipment": [{"equipmentID": 1, "equipmentType": 1, ...every EquipmentDataPrefab field...}]}
// The enumerations are written as their integers.
#include "Data/EquipmentDataPrefab.h"

#include <string>
#include <string_view>
#include <vector>

struct EquipmentCatalogueLoad {
    std::vector<EquipmentDataPrefab> entries; // the good entries, in file order
    std::vector<std::string> problems;        // one line per problem, naming file, entry and key
    bool ok() const { return problems.empty(); }
};

class EquipmentCatalogue {
public:
    // A bad entry (missing or wrong-typed key, value out of range, duplicate id) is left out and
    // reported; the other entries still load. An unreadable file or bad JSON loads nothing.
    static EquipmentCatalogueLoad LoadFile(const std::string& path);
    static EquipmentCatalogueLoad LoadText(std::string_view json, std::string_view fileName);
};
