#pragma once
// One equipment catalogue entry authored in the scene under the DataManager's node. The entry
// itself stays a plain record (EquipmentDataPrefab) so the catalogue file, the profile's
// migration and DataManager's map can copy it; start-up copies it out and removes the holder.
#include "Data/EquipmentDataPrefab.h"
#include "scene/Component.h"

class EquipmentDataPrefabHolder : public qv::Component, public EquipmentDataPrefab {
    QV_COMPONENT(EquipmentDataPrefabHolder)
public:
    const EquipmentDataPrefab& Entry() const { return *this; }
    void Fields(qv::FieldVisitor& v) override;
};
