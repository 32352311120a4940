#include "Manager/DataManager.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(DataManager);

DataManager* DataManager::_inst = nullptr;

void DataManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second DataManager was created");
    _inst = this;
}

void DataManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void DataManager::Start() {}
std::optional<StageData> DataManager::ReadDataPrefab(const std::string&) { return std::nullopt; }
std::optional<StageData> DataManager::StrToStageData(const std::string&) { return std::nullopt; }
void DataManager::DataToGameObject(const std::string&) {}
std::string DataManager::GameObjectToData() { return {}; }
std::string DataManager::DeleteNameNumber(const std::string& n) { return n; }
qv::Node* DataManager::GetTargetPrefabByName(const std::string&) { return nullptr; }
void DataManager::ClearChild(qv::Node*) {}
qv::Node* DataManager::GetChipsByTargetName(const std::string&) { return nullptr; }
qv::Node* DataManager::GetBowPrefabByName(const std::string&) { return nullptr; }
std::string DataManager::GetEquipmentIconByName(const std::string&) { return {}; }
qv::Node* DataManager::GetEffectByName(const std::string&) { return nullptr; }
std::string DataManager::GetTargetIconByName(const std::string&) { return {}; }
std::string DataManager::GetAudioByEnum(const std::string&) { return {}; }
float DataManager::GetBowPower() { return 1; }
float DataManager::GetDrawSpeed() { return 1; }
float DataManager::GetWindCost() { return 1; }
float DataManager::GetMagnifierDistance() { return 36; }
