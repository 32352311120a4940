/*
 * Registers the holder as a component and passes each catalogue value it inherits from
 * EquipmentDataPrefab to the field visitor, keeping no data of its own.
 */
#include "Data/EquipmentDataPrefabHolder.h"

QV_REGISTER_COMPONENT(EquipmentDataPrefabHolder);

void EquipmentDataPrefabHolder::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, equipmentType);
    QV_FIELD(v, equipmentCostType);
    QV_FIELD(v, equipmentCost);
    QV_FIELD(v, equipmentID);
    QV_FIELD(v, equipmentOldID);
    QV_FIELD(v, equipmentName);
    QV_FIELD(v, equipmentMeshName);
    QV_FIELD(v, poundage);
    QV_FIELD(v, openBowSpeed);
    QV_FIELD(v, WindCost);
    QV_FIELD(v, AimDistance);
}
