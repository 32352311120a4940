#pragma once
// The catalogues: stage texts, equipment entries and every authored template the game finds by
// name; the builder of a stage's targets from its layout text; the equipment statistics.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/EquipmentDataPrefab.h"
#include "DataModel/StageData.h"
#include "scene/Node.h"

// What one layout read built, for tools and tests (DataToGameObject itself returns nothing).
struct TargetLayoutBuild {
    int built = 0; // targets made and placed, the failed entry's own copy included
    bool ok = true;
    int failedEntry = -1; // index (from 0) of the entry the read stopped at
    std::string error;    // the logged reason
};

class DataManager : public qv::Component {
    QV_COMPONENT(DataManager)
public:
    static DataManager* _inst;

    // The choices a profile starts with; the statistics read these when there is no SaveManager.
    static constexpr int32_t kStartBow = 1, kStartArrow = 1001, kStartAim = 2001;

    std::vector<qv::Ref<qv::Node>> TargetPrefabList;
    std::vector<qv::Ref<qv::Node>> BowPrefabList;
    std::vector<std::string> AudioList; // clip names
    std::vector<qv::Ref<qv::Node>> ChipsPrefabList;
    qv::Ref<qv::Node> TargetParent;
    std::vector<qv::Ref<qv::Node>> EffectList;
    std::vector<std::string> EquipmentIconSpriteList; // sprite names
    std::vector<std::string> TargetIconList;
    std::map<int32_t, EquipmentDataPrefab> Dic_EquipmentData;
    std::map<std::string, std::string> Dic_StageData;
    // The node lists a template can belong to.
    enum class Listed { Target, Chips, Effect, Bow };
    // When set, a node-list lookup that finds no entry asks this for the template of that list and
    // name (nullptr when there is none) and keeps what it gets in the list: a launch then reads
    // only the templates a run uses, when it first uses them.
    std::function<qv::Node*(Listed, const std::string&)> LoadListed;
    // Builds a slice of that list's template ahead of its first use, about `budget` nodes' and
    // components' worth; true once nothing is left to build (the lookup then answers at once).
    std::function<bool(Listed, const std::string&, long budget)> BuildListedAhead;

    void Awake() override;
    void OnDestroy() override;
    // Reads the active holders below this node into both catalogues, removes the active
    // descendants, then attaches the SaveManager here (which loads the profile at once).
    void Start() override;
    // A slice of the templates the coming stage names, built ahead (see AheadOf).
    void Update() override;

    // The templates worth having before a stage starts, in the order they are first needed: the
    // player's bow, arrow and scope, the targets the stage's layout names, their shatter sets,
    // then the same for the stage after it (the campaign walks them in order).
    std::vector<std::pair<Listed, std::string>> AheadOf(int stageID) const;

    // stage records
    // A fresh record parsed from the text under DataName (exact name); none, with the error line
    // "无法找到对应数据预设体：<name>", when there is no text or it is empty.
    std::optional<StageData> ReadDataPrefab(const std::string& DataName);
    // Coins from the StageCoinList of the ConfigureManager on this node.
    std::optional<StageData> StrToStageData(const std::string& str);
    // target layouts
    // Replaces the targets under TargetParent; stops at the first entry that cannot be built.
    void DataToGameObject(const std::string& str);
    TargetLayoutBuild BuildTargets(const std::string& str); // the same, telling what happened
    // The layout text of the active targets directly under TargetParent; stops their motion.
    std::string GameObjectToData();
    static std::string DeleteNameNumber(const std::string& _name);
    qv::Node* GetTargetPrefabByName(const std::string& name); // logs "未找到对应目标：<name>" on a miss
    // Removes every active child of ga (with everything under it) at once, so a build that
    // follows in the same frame never meets the old ones; ga itself stays.
    void ClearChild(qv::Node* ga);
    // name lookups: the first of the list with exactly that name, or nothing
    qv::Node* GetChipsByTargetName(const std::string& name); // "Target_" read as "ChipsFor"
    qv::Node* GetBowPrefabByName(const std::string& _name);
    std::string GetEquipmentIconByName(const std::string& name); // empty when missing
    qv::Node* GetEffectByName(const std::string& name);
    std::string GetTargetIconByName(const std::string& name);
    // The clip name, empty (with the error line "！！！未有对应音频文件：<name>") when missing.
    std::string GetAudioByEnum(const std::string& audioName);
    // Equipment statistics of the player's current choices, read afresh on every call. A choice
    // missing from the catalogue is logged and gives the neutral value (1, 1, 1, 36).
    float GetBowPower();
    float GetDrawSpeed();
    float GetWindCost();
    float GetMagnifierDistance();

private:
    qv::Node* Lookup(std::vector<qv::Ref<qv::Node>>& list, Listed kind, const std::string& name);
    const EquipmentDataPrefab* Chosen(int32_t id, const char* what) const;
    int32_t ChosenBow() const;
    int32_t ChosenArrow() const;
    int32_t ChosenAim() const;
    void BuildAhead();
    int aheadStage_ = -1;                               // the stage ahead_ was made for
    std::vector<std::pair<Listed, std::string>> ahead_; // AheadOf(aheadStage_)
    size_t aheadNext_ = 0;                              // entries before it are built
    long long updates_ = 0;
};
