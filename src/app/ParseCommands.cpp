/*
 * Takes one text from the command line, parses it and prints the result as indented JSON. Both
 * runners first settle the argument and the content folder, and only then put a LogCapture in
 * place ahead of the parse, so that the messages can be printed if it fails. RunParseStage turns
 * the text into a record for StageJson. RunParseLayout builds nodes under a scratch parent and
 * gives each direct child to TargetJson.
 */
#include "ParseCommands.h"

#include <iostream>

#include "Data/ConfigureValues.h"
#include "DataModel/StageData.h"
#include "DataModel/StageText.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/DataManager.h"
#include "assets/Assets.h"
#include "assets/JsonFields.h"
#include "build/DataBuilder.h"
#include "core/Log.h"

namespace qv::app {
namespace {

using OJson = nlohmann::ordered_json;

// "+ 0.0f" writes a negative zero as 0.
OJson Vec(const Vec3& v) {
    return OJson::array({ShortFloat(v.x + 0.0f), ShortFloat(v.y + 0.0f), ShortFloat(v.z + 0.0f)});
}

// The one text argument, or a usage line (exit 2).
const std::string* TextArgument(const Options& o, const char* command) {
    // The pointer leads into o.args, so it holds only as long as the options do. An unquoted text
    // with blanks arrives from the shell as several arguments and gets the usage line as well.
    if (o.args.size() == 1) return &o.args[0];
    std::cerr << "usage: quelvar " << command << " TEXT [--content DIR]  (one text, quoted)\n";
    return nullptr;
}

// Called on the failure paths only; messages captured during a parse that succeeds are not printed
// here.
void PrintCaptured(const LogCapture& log) {
    for (const std::string& m : log.messages) std::cerr << m << "\n";
}

} // namespace

// ordered_json keeps keys in the order they are first assigned, so the order of these statements
// is the order of the output.
OJson StageJson(const StageData& s) {
    OJson j;
    j["StageID"] = s.StageID;
    j["StageType"] = s.StageType;
    j["StageMap"] = s.StageMap;
    j["ArrowNumber"] = s.ArrowNumber;
    j["Star1"] = s.Star1;
    j["Star2"] = s.Star2;
    j["Star3"] = s.Star3;
    j["Star1Coin"] = s.Star1Coin;
    j["Star2Coin"] = s.Star2Coin;
    j["Star3Coin"] = s.Star3Coin;
    j["WindForce"] = ShortFloat(s.WindForce);
    j["WindDirection"] = s.WindDirection;
    j["TimeLimit"] = s.TimeLimit;
    // An absent value is written as null, so the key is present either way. Both arms are wrapped
    // in OJson because the conditional needs one common type.
    j["TargetContect"] = s.TargetContect ? OJson(*s.TargetContect) : OJson(nullptr);
    return j;
}

// A component the node lacks leaves its key out altogether instead of writing null. Only this node
// is read, not its children.
OJson TargetJson(const Node& n) {
    OJson j;
    j["name"] = n.name;
    j["localPosition"] = Vec(n.localPosition);
    j["localEulerAngles"] = Vec(n.localEulerAngles());
    j["localScale"] = Vec(n.localScale);
    if (const auto* p = n.GetComponent<TargetPrefab>()) {
        OJson t;
        t["Score"] = p->Score;
        t["FragileCargo"] = p->FragileCargo;
        t["Balloon"] = p->Balloon;
        t["SetBaby"] = p->SetBaby;
        t["AnimationNumber"] = p->AnimationNumber;
        t["ScoringRing"] = p->ScoringRing;
        t["Animal"] = p->Animal;
        t["Shooted"] = p->Shooted;
        j["TargetPrefab"] = std::move(t);
    }
    if (const auto* a = n.GetComponent<TargetAnimation>()) {
        OJson t;
        t["AnimationNumber"] = a->AnimationNumber;
        // Both start as arrays because a default OJson is null: an empty list then prints as []
        // and not as null. The elements are cast to int, so they appear as plain numbers.
        OJson moves = OJson::array(), rotates = OJson::array();
        for (auto m : a->AnimationList_Move) moves.push_back(int(m));
        for (auto r : a->AnimationList_Rotate) rotates.push_back(int(r));
        t["AnimationList_Move"] = std::move(moves);
        t["AnimationList_Rotate"] = std::move(rotates);
        t["newType"] = int(a->newType);
        t["IsLoop"] = a->IsLoop;
        t["LoopIgnore"] = a->LoopIgnore;
        t["LoopFromFirst"] = a->LoopFromFirst;
        t["IsOverTurn"] = a->IsOverTurn;
        // One loop passes all of these through ShortFloat. The order of the table is the order of
        // the keys in the output.
        const std::pair<const char*, float> reals[] = {
            {"MoveDistance", a->MoveDistance}, {"MoveTime", a->MoveTime},         {"MoveSpeed", a->MoveSpeed},
            {"RollSpeed", a->RollSpeed},       {"RotateSpeed", a->RotateSpeed},   {"RotateAngle", a->RotateAngle},
            {"RotateTime", a->RotateTime},     {"OverTurnTime", a->OverTurnTime}, {"StandWaitTime", a->StandWaitTime},
            {"LieWaitTime", a->LieWaitTime},   {"LieTime", a->LieTime},           {"RockAngle", a->RockAngle},
            {"RockTime", a->RockTime}};
        for (const auto& [k, v] : reals) t[k] = ShortFloat(v);
        t["RockNumber"] = a->RockNumber;
        t["JumpDistance"] = ShortFloat(a->JumpDistance);
        t["JumpTime"] = ShortFloat(a->JumpTime);
        t["JumpHeight"] = ShortFloat(a->JumpHeight);
        t["JumpNumber"] = a->JumpNumber;
        t["BabyOutsideScale"] = ShortFloat(a->BabyOutsideScale);
        t["BabyOutsideScore"] = a->BabyOutsideScore;
        t["BabyLayerNumber"] = a->BabyLayerNumber;
        t["BabyOnceLayerScore"] = a->BabyOnceLayerScore;
        t["ZombieRandomX"] = ShortFloat(a->ZombieRandomX);
        t["BabyOnceLayerScale"] = ShortFloat(a->BabyOnceLayerScale);
        j["TargetAnimation"] = std::move(t);
    }
    return j;
}

int RunParseStage(const Options& o) {
    const std::string* text = TextArgument(o, "parse-stage");
    if (!text) return 2;
    const auto dir = Assets::FindContentDir(o.contentDir);
    if (dir.empty()) {
        std::cerr << "quelvar: parse-stage needs the content folder for the coin table (--content DIR)\n";
        return 2;
    }
    const std::string tunables = (dir / "tunables.json").string();
    ConfigureLoad config = ConfigureValuesFile::LoadFile(tunables);
    // Problems in the tunables are reported but do not end the run; the parse goes on with the
    // coin list that config.values holds.
    for (const std::string& p : config.problems) std::cerr << "quelvar: tunables: " << p << "\n";
    // Starts after the tunables are loaded, so what is printed on failure comes from parsing the
    // text.
    LogCapture log;
    std::optional<StageData> record = StageText::StrToStageData(*text, config.values.StageCoinList);
    if (!record) {
        PrintCaptured(log);
        return 1;
    }
    std::cout << StageJson(*record).dump(2) << "\n";
    return 0;
}

int RunParseLayout(const Options& o) {
    const std::string* text = TextArgument(o, "parse-layout");
    if (!text) return 2;
    const auto dir = Assets::FindContentDir(o.contentDir);
    if (dir.empty()) {
        std::cerr << "quelvar: parse-layout needs the content folder for the target templates (--content DIR)\n";
        return 2;
    }
    Assets assets(dir);
    // Built on assets and declared after it, so it is destroyed first. The log capture follows
    // both and does not cover their construction.
    LayoutScratch scratch(assets);
    LogCapture log;
    // The returned value is used only for its ok flag; the targets themselves are read from
    // scratch.targetParent below.
    const TargetLayoutBuild build = scratch.dm->BuildTargets(*text);
    if (!build.ok) {
        PrintCaptured(log);
        return 1;
    }
    OJson out;
    OJson targets = OJson::array();
    int range = 0;
    for (int i = 0; i < scratch.targetParent->childCount(); ++i) {
        const Node* t = scratch.targetParent->GetChild(i);
        targets.push_back(TargetJson(*t));
        // Keeps the largest z cut to a whole number: 10.5 gives 10, and a later 10.2 passes the
        // test but gives 10 again. Starting from 0 means that an empty layout, or one with no z of
        // 1 or more, prints 0.
        if (t->localPosition.z > float(range)) range = int(t->localPosition.z);
    }
    out["targets"] = std::move(targets);
    out["TargetRange"] = range; // what the build raises a TargetRange of 0 to
    std::cout << out.dump(2) << "\n";
    return 0;
}

} // namespace qv::app
