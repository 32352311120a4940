#pragma once
// The catalogues: stage texts, equipment entries and every authored template the game finds by name.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/EquipmentDataPrefab.h"
#include "DataModel/StageData.h"
#include "scene/Node.h"

class DataManager : public qv::Component {
    QV_COMPONENT(DataManager)
public:
    static DataManager* _inst;

    std::vector<qv::Ref<qv::Node>> TargetPrefabList;
    std::vector<qv::Ref<qv::Node>> BowPrefabList;
    std::vector<std::string> AudioList;               // clip names
    std::vector<qv::Ref<qv::Node>> ChipsPrefabList;
    qv::Ref<qv::Node> TargetParent;
    std::vector<qv::Ref<qv::Node>> EffectList;
    std::vector<std::string> EquipmentIconSpriteList; // sprite names
    std::vector<std::string> TargetIconList;
    std::map<int32_t, EquipmentDataPrefab> Dic_EquipmentData;
    std::map<std::string, std::string> Dic_StageData;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // stage records
    std::optional<StageData> ReadDataPrefab(const std::string& DataName);
    std::optional<StageData> StrToStageData(const std::string& str);
    // target layouts
    void DataToGameObject(const std::string& str);
    std::string GameObjectToData();
    static std::string DeleteNameNumber(const std::string& _name);
    qv::Node* GetTargetPrefabByName(const std::string& name);
    void ClearChild(qv::Node* ga);
    // name lookups
    qv::Node* GetChipsByTargetName(const std::string& name);
    qv::Node* GetBowPrefabByName(const std::string& _name);
    std::string GetEquipmentIconByName(const std::string& name);  // empty when missing
    qv::Node* GetEffectByName(const std::string& name);
    std::string GetTargetIconByName(const std::string& name);
    std::string GetAudioByEnum(const std::string& audioName);     // the clip name, empty when missing
    // equipment statistics of the player's current choices
    float GetBowPower();
    float GetDrawSpeed();
    float GetWindCost();
    float GetMagnifierDistance();
};
