/*
 * Gathers stage texts and equipment entries at start and serves them, with named templates, icons
 * and clips, to the rest of the game. Start copies the holders into two maps, removes their nodes
 * and attaches the SaveManager, whose profile then picks the equipment behind the statistics.
 * Layout text travels both ways: BuildTargets turns it into nodes under TargetParent, and
 * GameObjectToData writes such nodes back. Template lookups grow their lists through LoadListed,
 * while Update prepares templates for the coming stages in small slices.
 */
#include "Manager/DataManager.h"

#include <cmath>

#include "Data/EquipmentDataPrefabHolder.h"
#include "Data/EquipmentStats.h"
#include "DataModel/StageText.h"
#include "DataModel/TargetLayoutText.h"
#include "Games/StageDataPrefab.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "Manager/_GameManager.h"
#include "Tools/NumberText.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "scene/Scene.h"

QV_REGISTER_COMPONENT(DataManager);

DataManager* DataManager::_inst = nullptr;

namespace {

// The search resumes after the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty: an empty string matches at every position and the loop
// would not end.
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
        s.replace(at, what.size(), with);
    return s;
}

// A Ref that yields null is passed over, so a vanished entry cannot hide a later one of the same
// name.
qv::Node* FirstNamed(const std::vector<qv::Ref<qv::Node>>& list, const std::string& name) {
    for (const auto& r : list)
        if (qv::Node* n = r.get(); n && n->name == name) return n;
    return nullptr;
}

std::string FirstNamed(const std::vector<std::string>& list, const std::string& name) {
    for (const auto& s : list)
        if (s == name) return s;
    return {};
}

// Keeps log lines short: an entry of 41 bytes shows its first 40 and dots, one of exactly 40 shows
// whole.
std::string Shown(std::string_view entry) {
    if (entry.empty()) return "empty";
    return "\"" + std::string(entry.substr(0, 40)) + (entry.size() > 40 ? "..." : "") + "\"";
}

} // namespace

// --- lifecycle ---

void DataManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second DataManager was created");
    _inst = this;
}

void DataManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void DataManager::Start() {
    // 1. Stage texts of the active holders, depth first.
    Dic_StageData.clear();
    for (StageDataPrefab* h : node()->GetComponentsInChildren<StageDataPrefab>())
        if (!Dic_StageData.emplace(h->DataName, h->DataContent).second)
            qv::LogError("DataManager: a second stage text named \"" + h->DataName + "\" (node \"" + h->node()->name +
                         "\") is left out; the first one stays");

    // 2. Equipment entries in the same order; the profile's migration walks them in this order.
    std::vector<EquipmentDataPrefab> inOrder;
    for (EquipmentDataPrefabHolder* h : node()->GetComponentsInChildren<EquipmentDataPrefabHolder>()) {
        if (!Dic_EquipmentData.emplace(h->equipmentID, h->Entry()).second) {
            qv::LogError("DataManager: a second equipment entry with id " + std::to_string(h->equipmentID) +
                         " (node \"" + h->node()->name + "\") is left out; the first one stays");
            continue;
        }
        inOrder.push_back(h->Entry());
    }

    // 3. The holders have been copied out; the maps own their entries from here on.
    ClearChild(node());

    // 4. Last, the save store: the equipment catalogue is complete before any profile loads.
    if (SaveManager::_inst) {
        // On this path the ordered list is dropped with the local vector, and
        // SaveManager::equipmentCatalogue stays as it was.
        qv::LogError("DataManager: a SaveManager is already live on node \"" + SaveManager::_inst->node()->name +
                     "\"; no second one is attached");
        return;
    }
    SaveManager::equipmentCatalogue = std::move(inOrder);
    node()->AddComponent<SaveManager>();
}

// --- templates built ahead ---

std::vector<std::pair<DataManager::Listed, std::string>> DataManager::AheadOf(int stageID) const {
    std::vector<std::pair<Listed, std::string>> out;
    // Adds a name once per list at its earliest position, so a target used five times in a layout
    // takes one slot.
    auto add = [&out](Listed list, std::string name) {
        for (const auto& [l, n] : out)
            if (l == list && n == name) return;
        out.emplace_back(list, std::move(name));
    };
    // An id missing from the catalogue is passed over silently here; Chosen reports it when a
    // statistic is asked for. Arrow and scope meshes belong to the bow list too.
    for (int32_t id : {ChosenBow(), ChosenArrow(), ChosenAim()})
        if (auto it = Dic_EquipmentData.find(id); it != Dic_EquipmentData.end())
            add(Listed::Bow, it->second.equipmentMeshName);
    for (int stage : {stageID, stageID + 1}) {
        const auto text = Dic_StageData.find(std::to_string(stage));
        if (text == Dic_StageData.end()) continue;
        // An entry that does not read is left to the stage start, which reports it.
        const auto layout = StageText::LayoutOf(qv::Split(text->second, ','));
        if (!layout) continue;
        std::vector<std::string> targets;
        for (std::string_view entry : qv::Split(*layout, ','))
            if (auto e = TargetLayoutText::ReadEntry(entry)) targets.push_back(e->TemplateName);
        // Two passes put a stage's targets before its shatter sets: Target_A and Target_B give
        // Target_A, Target_B, ChipsForA, ChipsForB.
        for (const std::string& t : targets) add(Listed::Target, t);
        for (const std::string& t : targets) add(Listed::Chips, ReplaceAll(t, "Target_", "ChipsFor"));
    }
    return out;
}

void DataManager::Update() { BuildAhead(); }

void DataManager::BuildAhead() {
    // Not in the first frame: a run of one frame (how a launch is timed) waits for no reader.
    if (!BuildListedAhead || ++updates_ < 2) return;
    // The stage chosen or under way, else the first the campaign has not passed.
    const _GameManager* gm = _GameManager::_inst;
    // With no stage chosen, four entries in ChallengeMissionData give stage 5.
    const int stage = gm && gm->NowStageData.StageID > 0 ? gm->NowStageData.StageID
                      : SaveManager::_inst ? int(SaveManager::_inst->playerData.ChallengeMissionData.size()) + 1
                                           : 1;
    // The list is made when the stage number changes, and progress restarts with it. Equipment
    // chosen while the number stays the same is left to the ordinary lookup.
    if (stage != aheadStage_) {
        aheadStage_ = stage;
        ahead_ = AheadOf(stage);
        aheadNext_ = 0;
    }
    // About a quarter of a millisecond a frame. A template already there answers at once, so a
    // few are looked at; one being read or built ends the frame's share.
    constexpr long kSlice = 100;
    for (int looked = 0; looked < 4 && aheadNext_ < ahead_.size(); ++looked) {
        const auto& [list, name] = ahead_[aheadNext_];
        // An unfinished template leaves aheadNext_ alone, so the next frame continues with the
        // same entry.
        if (!BuildListedAhead(list, name, kSlice)) return;
        ++aheadNext_;
    }
}

// --- stage records ---

std::optional<StageData> DataManager::ReadDataPrefab(const std::string& DataName) {
    const auto it = Dic_StageData.find(DataName);
    if (it == Dic_StageData.end() || it->second.empty()) {
        qv::LogError("无法找到对应数据预设体：" + DataName);
        return std::nullopt;
    }
    return StrToStageData(it->second);
}

std::optional<StageData> DataManager::StrToStageData(const std::string& str) {
    // Taken from this node and not from ConfigureManager::_inst, so the coins come from the
    // component beside this one.
    const ConfigureManager* config = node()->GetComponent<ConfigureManager>();
    if (!config) {
        qv::LogError("DataManager: no ConfigureManager on node \"" + node()->name +
                     "\", so a stage text cannot be given its coins; no record");
        return std::nullopt;
    }
    return StageText::StrToStageData(str, config->StageCoinList);
}

// --- target layouts ---

void DataManager::DataToGameObject(const std::string& str) { BuildTargets(str); }

TargetLayoutBuild DataManager::BuildTargets(const std::string& str) {
    TargetLayoutBuild result;
    qv::Node* parent = TargetParent.get();
    if (!parent) {
        result.ok = false;
        // Index 0 although no entry was read; the error text tells the two cases apart.
        result.failedEntry = 0;
        result.error = "DataManager has no TargetParent; no targets are built";
        qv::LogError(result.error);
        return result;
    }
    // Old targets go before the first entry is read, so a layout that fails at once does not leave
    // the previous active targets standing.
    ClearChild(parent);

    const std::vector<std::string_view> entries = qv::Split(str, ',');
    // Records the failure and returns the result for the caller to hand back; targets already
    // built stay in place. failedEntry counts from 0 and the log from 1: i = 2 gives failedEntry 2
    // and "Layout entry 3".
    auto stop = [&](size_t i, const std::string& why) {
        result.ok = false;
        result.failedEntry = int(i);
        result.error = why;
        qv::LogError("Layout entry " + std::to_string(i + 1) + " of " + std::to_string(entries.size()) + " (" +
                     Shown(entries[i]) + ") cannot be built; the rest of the layout is not read: " + why);
        return result;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string why;
        const std::optional<TargetLayoutEntry> entry = TargetLayoutText::ReadEntry(entries[i], &why);
        if (!entry) return stop(i, why);
        qv::Node* original = GetTargetPrefabByName(entry->TemplateName);
        if (!original) return stop(i, "no target template \"" + entry->TemplateName + "\"");

        // Made without a parent, then named and attached. Position and scale are written after
        // SetParent, so the layout's numbers stand as local values whatever attaching did to the
        // transform.
        qv::Node* target = parent->scene()->Instantiate(original, nullptr);
        // The bare template name: sounds and shatter sets are found by it.
        target->name = entry->TemplateName;
        target->SetParent(parent, true);
        target->localPosition = entry->Position;
        target->localScale = entry->Scale;
        ++result.built;
        auto* prefab = target->GetComponent<TargetPrefab>();
        auto* motion = target->GetComponent<TargetAnimation>();
        if (!prefab || !motion)
            return stop(i, "template \"" + entry->TemplateName + "\" has no " +
                               (prefab ? "TargetAnimation" : "TargetPrefab"));
        prefab->Score = entry->Score;
        prefab->AnimationNumber = entry->AnimationNumber;
        if (!motion->StrDataToTargetAnimation(entry->MotionText)) return stop(i, "its motion text is malformed");

        // The range is raised here and not lowered: with TargetRange 50, a target at z 57.8 sets
        // 57, and a later one at z 40 changes nothing.
        if (_GameManager* gm = _GameManager::_inst) {
            const float z = target->localPosition.z;
            if (z > float(gm->TargetRange)) gm->TargetRange = int(std::trunc(z));
        }
    }
    return result;
}

std::string DataManager::GameObjectToData() {
    qv::Node* parent = TargetParent.get();
    if (!parent) {
        qv::LogError("DataManager has no TargetParent; no layout to write");
        return {};
    }
    std::vector<qv::Ref<qv::Node>> targets;
    for (int i = 0; i < parent->childCount(); ++i)
        if (qv::Node* c = parent->GetChild(i); c->activeInHierarchy()) targets.emplace_back(c);

    std::string out;
    bool first = true;
    for (const auto& ref : targets) {
        qv::Node* n = ref.get();
        if (!n) continue;
        auto* prefab = n->GetComponent<TargetPrefab>();
        auto* motion = n->GetComponent<TargetAnimation>();
        if (!prefab || !motion) {
            // A shatter set waiting to vanish, say: it has no place in a layout.
            qv::LogWarning("GameObjectToData: \"" + n->name + "\" under the target parent is not a target; left out");
            continue;
        }
        // The comma goes before each entry but the first one written, so a skipped node leaves no
        // empty entry behind.
        if (!first) out += ',';
        first = false;
        // Field order is name, position x y z, scale x y z, score, animation number, motion text,
        // joined by underscores. BuildTargets takes this text back in, so writer and reader must
        // change together.
        out += DeleteNameNumber(n->name);
        const qv::Vec3 p = n->localPosition, s = n->localScale;
        for (float v : {p.x, p.y, p.z, s.x, s.y, s.z}) out += "_" + NumberText::WriteFloat(v);
        out += "_" + NumberText::WriteInt32(prefab->Score);
        out += "_" + NumberText::WriteInt32(prefab->AnimationNumber);
        // Read before stopping: a target caught in motion is written where it stood.
        motion->AnimationStop();
        out += "_" + motion->TargetAnimationToStrData();
    }
    return out;
}

std::string DataManager::DeleteNameNumber(const std::string& _name) {
    return TargetLayoutText::DeleteNameNumber(_name);
}

qv::Node* DataManager::GetTargetPrefabByName(const std::string& name) {
    if (qv::Node* n = Lookup(TargetPrefabList, Listed::Target, name)) return n;
    qv::LogError("未找到对应目标：" + name);
    return nullptr;
}

// Gathers first and destroys afterwards, because removing a child while stepping through indexes
// would shift the ones behind it. Each Ref is checked again in case destroying one child took
// another with it. Inactive children are left alone, and a null ga does nothing.
void DataManager::ClearChild(qv::Node* ga) {
    if (!ga) return;
    std::vector<qv::Ref<qv::Node>> doomed;
    for (int i = 0; i < ga->childCount(); ++i)
        if (qv::Node* c = ga->GetChild(i); c->activeInHierarchy()) doomed.emplace_back(c);
    for (const auto& r : doomed)
        if (qv::Node* n = r.get()) n->scene()->DestroyImmediate(n);
}

// --- name lookups ---

qv::Node* DataManager::Lookup(std::vector<qv::Ref<qv::Node>>& list, Listed kind, const std::string& name) {
    if (qv::Node* n = FirstNamed(list, name)) return n;
    // A template the loader supplies is appended below, so the next lookup ends at the list. A
    // miss is not remembered, and the same name asks the loader again.
    qv::Node* n = LoadListed ? LoadListed(kind, name) : nullptr;
    if (!n || n->name != name) return nullptr; // a root named otherwise is not this name's entry
    list.emplace_back(n);
    return n;
}

qv::Node* DataManager::GetChipsByTargetName(const std::string& name) {
    // A name without "Target_" is searched unchanged. A miss returns null without the error line
    // that GetTargetPrefabByName writes.
    return Lookup(ChipsPrefabList, Listed::Chips, ReplaceAll(name, "Target_", "ChipsFor"));
}

qv::Node* DataManager::GetBowPrefabByName(const std::string& _name) {
    return Lookup(BowPrefabList, Listed::Bow, _name);
}

std::string DataManager::GetEquipmentIconByName(const std::string& name) {
    return FirstNamed(EquipmentIconSpriteList, name);
}

qv::Node* DataManager::GetEffectByName(const std::string& name) { return Lookup(EffectList, Listed::Effect, name); }

std::string DataManager::GetTargetIconByName(const std::string& name) { return FirstNamed(TargetIconList, name); }

std::string DataManager::GetAudioByEnum(const std::string& audioName) {
    std::string clip = FirstNamed(AudioList, audioName);
    if (clip.empty()) qv::LogError("！！！未有对应音频文件：" + audioName);
    return clip;
}

// --- equipment statistics ---

int32_t DataManager::ChosenBow() const {
    return SaveManager::_inst ? SaveManager::_inst->playerData.NowChooseBow : kStartBow;
}
int32_t DataManager::ChosenArrow() const {
    return SaveManager::_inst ? SaveManager::_inst->playerData.NowChooseArrow : kStartArrow;
}
int32_t DataManager::ChosenAim() const {
    return SaveManager::_inst ? SaveManager::_inst->playerData.NowChooseAim : kStartAim;
}

// The pointer leads into Dic_EquipmentData and is valid as long as that entry exists. Null tells
// the caller to use its neutral value.
const EquipmentDataPrefab* DataManager::Chosen(int32_t id, const char* what) const {
    const auto it = Dic_EquipmentData.find(id);
    if (it != Dic_EquipmentData.end()) return &it->second;
    qv::LogError(std::string("DataManager: the chosen ") + what + " " + std::to_string(id) +
                 " is not in the equipment catalogue; it counts as a plain one");
    return nullptr;
}

// The four statistics follow one path: the chosen id, its catalogue entry, then the formula in
// EquipmentStats.
float DataManager::GetBowPower() {
    const EquipmentDataPrefab* e = Chosen(ChosenBow(), "bow");
    return e ? EquipmentStats::GetBowPower(*e) : 1.0f;
}

float DataManager::GetDrawSpeed() {
    const EquipmentDataPrefab* e = Chosen(ChosenBow(), "bow");
    return e ? EquipmentStats::GetDrawSpeed(*e) : 1.0f;
}

float DataManager::GetWindCost() {
    // Wind cost hangs on the arrow, so changing the bow leaves it untouched.
    const EquipmentDataPrefab* e = Chosen(ChosenArrow(), "arrow");
    return e ? EquipmentStats::GetWindCost(*e) : 1.0f;
}

float DataManager::GetMagnifierDistance() {
    const EquipmentDataPrefab* e = Chosen(ChosenAim(), "scope");
    return e ? EquipmentStats::GetMagnifierDistance(*e) : 36.0f;
}
