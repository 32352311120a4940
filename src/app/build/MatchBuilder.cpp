// The match: the authored rig (content/prefabs/rig/MatchRig.json: _GameManager, the world
// camera, the player with the scope camera, the bow, the hand and the arrow template), wired to
// the world and target roots of the other builders; the match sections of the headless dump;
// and --stage N / --stage-text TEXT, which start that stage at once.
//
// Rig geometry the numbers rely on: the world camera and Ga_AimToWorld sit at the eye
// (0, 6.8, 0), and the arrow spawn node lies on Ga_AimToWorld's forward axis, so a loosed arrow
// flies along the world camera's ray through the scope's centre and lands, at any depth, on what
// the scope shows there. The scope's centre (MagnifierMass) lies on the scope camera's axis, so
// at rest the aim is straight ahead. Equipment models point along their own +Z; the arrow's
// "Prefab" child turns that onto the arrow's flight axis (-Y) and puts the tip at the arrow's
// origin.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../SceneBuilders.h"
#include "DataModel/StageText.h"
#include "Games/Arrow.h"
#include "Games/Player.h"
#include "Games/TargetPrefab.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/WorldManager.h"
#include "Manager/_GameManager.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "core/StateDump.h"

namespace qv::app {

namespace {

nlohmann::json Vec(const Vec3& v) { return {v.x, v.y, v.z}; }

const char* StateName(PlayerState s) {
    switch (s) {
    case PlayerState::Stay: return "Stay";
    case PlayerState::DrawBow: return "DrawBow";
    case PlayerState::Aim: return "Aim";
    case PlayerState::WaitForEnd: return "WaitForEnd";
    }
    return "?";
}

const char* StateName(ArrowState s) {
    switch (s) {
    case ArrowState::Wait: return "Wait";
    case ArrowState::Shoot: return "Shoot";
    case ArrowState::Finish: return "Finish";
    }
    return "?";
}

// Starts the requested stage once the catalogue manager has filled its catalogues and made the
// profile store (both in its first run, which comes before this component's).
class StageLauncher : public Component {
    QV_COMPONENT(StageLauncher)
public:
    std::optional<int> stage;
    std::string stageText;
    StageData checked; // the record as the builder read it

    void Update() override {
        if (!_GameManager::_inst || !SaveManager::_inst || (DataManager::_inst && !DataManager::_inst->HasStarted()))
            return;
        SetEnabled(false);
        std::optional<StageData> record;
        if (DataManager::_inst)
            record = stage ? DataManager::_inst->ReadDataPrefab(std::to_string(*stage))
                           : DataManager::_inst->StrToStageData(stageText);
        if (!record) {
            LogWarning("stage launch: the catalogue gave no record; using the text as read at start-up");
            record = checked;
        }
        // For authors and tests: the tutorial counts as passed for this run only (nothing is stored).
        SaveManager::_inst->IsPassTutorial = true;
        if (UIManager::_inst) UIManager::_inst->keepMenuClosed = true;
        _GameManager::_inst->NowStageData = *record;
        _GameManager::_inst->GameStart_PVE();
    }
};

bool ReadStageRequest(Scene& scene, const Options& o, StageData& out, std::string& error) {
    auto* config = scene.Root()->GetComponentInChildren<ConfigureManager>(true);
    if (!config) {
        error = "--stage: no tunables in the scene to read the stage's coins from";
        return false;
    }
    std::string text;
    std::string what;
    if (o.stageText) {
        text = *o.stageText;
        what = "--stage-text";
    } else {
        const auto file = Assets::Current()->ContentDir() / "stages" / (std::to_string(*o.stage) + ".txt");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "--stage " + std::to_string(*o.stage) + ": there is no stage text " + file.string();
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        what = "--stage " + std::to_string(*o.stage) + " (" + file.string() + ")";
    }
    std::optional<StageData> record = StageText::StrToStageData(text, config->StageCoinList);
    if (!record) {
        error = what + ": the text does not read as a stage (the log names the field)";
        return false;
    }
    const std::string missing =
        WorldManager::MissingWorld(record->StageMap, record->StageType,
                                   [](const std::string& n) { return bool(Assets::Current()->TemplatePath(n)); });
    if (!missing.empty()) {
        error = what + ": " + missing;
        return false;
    }
    out = *record;
    return true;
}

Node* FindOrCreate(Scene& scene, const char* name) {
    if (Node* n = scene.FindAnywhere(name)) return n;
    LogInfo(std::string("match: no \"") + name + "\" in the scene; the match makes an empty one");
    return scene.CreateNode(name);
}

void AddDumpSections(Scene& scene) {
    SetDumpSection("stage", [] {
        if (!_GameManager::_inst) return nlohmann::json();
        const StageData& s = _GameManager::_inst->NowStageData;
        return nlohmann::json{{"StageID", s.StageID},
                              {"StageType", s.StageType},
                              {"StageMap", s.StageMap},
                              {"ArrowNumber", s.ArrowNumber},
                              {"Star1", s.Star1},
                              {"Star2", s.Star2},
                              {"Star3", s.Star3},
                              {"Star1Coin", s.Star1Coin},
                              {"Star2Coin", s.Star2Coin},
                              {"Star3Coin", s.Star3Coin},
                              {"WindForce", s.WindForce},
                              {"WindDirection", s.WindDirection},
                              {"TimeLimit", s.TimeLimit},
                              {"TargetContect", s.TargetContect ? nlohmann::json(*s.TargetContect) : nlohmann::json()}};
    });
    SetDumpSection("player", [] {
        const Player* p = Player::_inst;
        if (!p) return nlohmann::json();
        return nlohmann::json{{"playerState", StateName(p->playerState)},
                              {"WindPower", p->WindPower},
                              {"WindJD", p->WindJD},
                              {"shift", {p->shift.x, p->shift.y}}};
    });
    SetDumpSection("targets", [] {
        nlohmann::json list = nlohmann::json::array();
        if (!_GameManager::_inst) return list;
        for (const Ref<TargetPrefab>& t : _GameManager::_inst->TargetList) {
            if (!t) continue;
            const Node* n = t->gameObject();
            list.push_back({{"name", n->name},
                            {"position", Vec(n->position())},
                            {"localEulerAngles", Vec(n->localEulerAngles())},
                            {"Shooted", t->Shooted},
                            {"Score", t->Score}});
        }
        return list;
    });
    SetDumpSection("arrows", [&scene] {
        nlohmann::json list = nlohmann::json::array();
        const Arrow* tmpl = Player::_inst ? Player::_inst->ArrowPrefab.get() : nullptr;
        for (const Arrow* a : scene.Root()->GetComponentsInChildren<Arrow>(true)) {
            if (a == tmpl) continue;
            list.push_back({{"state", StateName(a->arrowState)},
                            {"position", Vec(a->gameObject()->position())},
                            {"AllScore", a->AllScore}});
        }
        return list;
    });
}

} // namespace

Part BuildMatch(Scene& scene, const Options& o, std::string& error) {
    StageData requested;
    if (o.stage && o.stageText) {
        error = "--stage and --stage-text: give only one";
        return std::nullopt;
    }
    if ((o.stage || o.stageText) && !ReadStageRequest(scene, o, requested, error)) return std::nullopt;

    // Without the rig the game runs on without a match (the catalogue logged what is missing),
    // unless a stage was asked for.
    Node* rig = Assets::Current()->Instantiate("MatchRig", nullptr, &scene);
    auto* gm = rig ? rig->GetComponent<_GameManager>() : nullptr;
    if (!gm) {
        LogError("match: the rig MatchRig with a _GameManager is missing from the content; no stage can start");
        if (o.stage || o.stageText) {
            error = "--stage: the content has no match rig (prefabs/**/MatchRig.json)";
            return std::nullopt;
        }
        return Teardown{};
    }
    gm->WorldParent = FindOrCreate(scene, "WorldParent");
    gm->TargetParent = FindOrCreate(scene, "TargetParent");
    AddDumpSections(scene);

    if (o.stage || o.stageText) {
        auto* launcher = scene.CreateNode("StageLauncher")->AddComponent<StageLauncher>();
        launcher->stage = o.stage;
        launcher->stageText = o.stageText.value_or("");
        launcher->checked = requested;
    }
    return Teardown{};
}

} // namespace qv::app
