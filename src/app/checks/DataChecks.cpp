// check-content, the catalogue's part: every stage text parses and its layout builds from the
// templates; everything the game asks the catalogue for by name is there; the templates load
// cleanly and have the structure hit resolution relies on (scores in node names, layer 9, the
// named children of swaying, hostage and track targets); the coin table covers every mission.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "../ContentCheck.h"
#include "../build/DataBuilder.h"
#include "Data/ConfigureValues.h"
#include "Data/EquipmentCatalogue.h"
#include "DataModel/StageText.h"
#include "DataModel/TargetLayoutText.h"
#include "Games/Chips.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetAnimationText.h"
#include "Games/TargetPrefab.h"
#include "Games/TrueTrack.h"
#include "Manager/AudioEnum.h"
#include "Manager/DataManager.h"
#include "Manager/WorldManager.h"
#include "Tools/NumberText.h"
#include "components/Collider.h"
#include "components/LineRenderer.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "core/Log.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;

// CheckNames looks up each of these exact spellings and reports every one that finds no effect.
const char* const kEffects[] = {"Boom",       "Flash",   "ready_go", "finish", "time_up",
                                "youareDead", "JD_hong", "JD_huang", "JS_par", "JS_Gold"};

// The round trip through to_string accepts only the plain spelling of a number: "10" passes, while
// "010" reads as 10 at best, prints as "10" and so fails.
bool IsScore(const std::string& name) {
    const auto n = NumberText::ReadInt32(name);
    return n && std::to_string(*n) == name;
}

// Visits the node itself before its children, in child order. Inactive nodes are visited too, so a
// callback that wants to leave them out must test for that itself, as CheckChipsTemplate does.
void Walk(const Node* n, const std::function<void(const Node*)>& f) {
    f(n);
    for (int i = 0; i < n->childCount(); ++i) Walk(n->GetChild(i), f);
}

// The root is named alone; any other node gets the root's name in front of its path, so a message
// shows the template as well as the node.
std::string Label(const std::string& file, const Node* root, const Node* n) {
    return file + ": node \"" + (n == root ? root->name : root->name + "/" + PathFrom(root, n)) + "\": ";
}

// --- templates: the structure hit resolution and motion rely on ---

void CheckTargetTemplate(const std::string& file, const Node* root, Problems& out) {
    // Both pointers are used without further tests below, prefab inside the walk and motion after
    // it, so a root lacking either ends the check here.
    const auto* prefab = root->GetComponent<TargetPrefab>();
    const auto* motion = root->GetComponent<TargetAnimation>();
    if (!prefab || !motion) {
        out.push_back(file + ": the root needs a TargetPrefab and a TargetAnimation");
        return;
    }
    int shapes = 0;
    // Only nodes carrying a MeshCollider are held to these rules. Each rule reports on its own, so
    // one badly set up shape can give several problems.
    Walk(root, [&](const Node* n) {
        if (!n->GetComponent<MeshCollider>()) return;
        ++shapes;
        const std::string at = Label(file, root, n);
        if (n->layer != 9) out.push_back(at + "a collision shape on layer " + std::to_string(n->layer) + ", not 9");
        if (!n->GetComponent<MeshFilter>()) out.push_back(at + "a MeshCollider without a MeshFilter");
        if (prefab->ScoringRing && !IsScore(n->name))
            out.push_back(at + "a ring's collision shape must be named by its score");
        if (prefab->Animal) {
            const Node* g = n->parent();
            // The score group g may hang directly under the root or one node deeper: root/10/shape
            // and root/body/10/shape pass, while root/a/b/10/shape fails because neither g's
            // parent nor its grandparent is the root.
            const bool rooted = g && (g->parent() == root || (g->parent() && g->parent()->parent() == root));
            if (!g || !IsScore(g->name) || !rooted)
                out.push_back(at + "an animal's collision shape must sit in a group named by its score, "
                                   "one or two levels below the root");
        }
    });
    // A track is excused from needing a shape, because other targets follow it; it must supply a
    // line instead, which is tested further down.
    if (shapes == 0 && root->GetComponent<TrueTrack>() == nullptr)
        out.push_back(file + ": no collision shape: an arrow can never hit it");
    if (motion->newType == NewType::人质A)
        for (const char* who : {"Hostage", "Cateran"}) {
            // The two children are looked up separately, so a board missing both gets two
            // problems, each naming its child.
            const Node* c = root->Find(who);
            if (!c || !c->GetComponent<MeshCollider>())
                out.push_back(file + ": a hostage board needs a child \"" + who + "\" with a collision shape");
        }
    if (root->GetComponent<TrueTrack>()) {
        const auto* line = root->GetComponentInChildren<LineRenderer>(true);
        if (!line || line->positionCount() < 2)
            out.push_back(file + ": a track needs a LineRenderer of two or more points");
    }
}

void CheckChipsTemplate(const std::string& file, const Node* root, Problems& out) {
    if (!root->GetComponent<Chips>()) out.push_back(file + ": the root needs a Chips component");
    if (root->childCount() == 0) out.push_back(file + ": a shatter set without pieces");
    Walk(root, [&](const Node* n) {
        // The root is only the container, so it needs no mesh. The test is activeSelf, not the
        // state of the parents: a piece switched off itself is skipped, but an active node below
        // it is still checked.
        if (n == root || !n->activeSelf()) return;
        if (!n->GetComponent<MeshRenderer>() || !n->GetComponent<MeshFilter>())
            out.push_back(Label(file, root, n) +
                          "a piece needs a MeshFilter and a MeshRenderer (it takes the world colour)");
    });
}

void CheckTemplates(const std::string& contentDir, Problems& out) {
    LogCapture quiet; // the problems are listed below
    Assets assets(contentDir);
    for (const ContentProblem& p : assets.CheckAll()) out.push_back(p.Text());
    LayoutScratch scratch(assets);
    // Empty slots in the lists are skipped here; what kept a template from loading is for
    // CheckAll's problems above to tell.
    for (const auto& t : scratch.dm->TargetPrefabList)
        if (t) CheckTargetTemplate(assets.TemplatePath(t->name)->string(), t.get(), out);
    for (const auto& t : scratch.dm->ChipsPrefabList)
        if (t) CheckChipsTemplate(assets.TemplatePath(t->name)->string(), t.get(), out);
}

// --- names the game asks for ---

void CheckNames(const std::string& contentDir, Problems& out) {
    LogCapture quiet;
    Assets assets(contentDir);
    LayoutScratch scratch(assets);
    DataManager& dm = *scratch.dm;
    const fs::path dir = contentDir;
    for (const char* e : kEffects)
        if (!dm.GetEffectByName(e)) out.push_back((dir / "prefabs/effects").string() + ": no effect \"" + e + "\"");

    const std::string equipment = (dir / "equipment.json").string();
    // The load hands back problems and entries together, so entries that could be read are still
    // checked for models and icons when others had problems.
    const EquipmentCatalogueLoad catalogue = EquipmentCatalogue::LoadFile(equipment);
    for (const std::string& p : catalogue.problems) out.push_back(equipment + ": " + p);
    // The icons are made by the shop's sprites; until that folder exists there is nothing to check.
    const bool icons = fs::is_directory(dir / "sprites/icons");
    // One mesh name serves for both lookups, so a model and its icon must share the same name;
    // renaming one without the other shows up here.
    for (const EquipmentDataPrefab& e : catalogue.entries) {
        const std::string what =
            equipment + ": equipment " + std::to_string(e.equipmentID) + " (\"" + e.equipmentName + "\"): ";
        if (!dm.GetBowPrefabByName(e.equipmentMeshName))
            out.push_back(what + "no model \"" + e.equipmentMeshName + "\" in prefabs/equipment/");
        if (icons && dm.GetEquipmentIconByName(e.equipmentMeshName).empty())
            out.push_back(what + "no icon \"" + e.equipmentMeshName + "\" in sprites/icons/");
    }
    // A sound with an empty clip name asks for no file and is skipped. The test reads the first
    // character, so clipName must never be null.
    for (const AudioInfo& a : AllAudio())
        if (*a.clipName && dm.GetAudioByEnum(a.clipName).empty())
            out.push_back((dir / "audio").string() + ": no clip \"" + a.clipName + "\" for the sound " + a.name);
}

// --- stages and their layouts ---

struct StageFile {
    // CheckStages makes one only after the file name has passed its number test, so number is at
    // least 1 and spelled exactly as the file's stem.
    int number;
    fs::path path;
};

// Works in two passes: the text is split again to find ignored motion keys, then the targets that
// BuildTargets put under the scratch parent are inspected. The scratch is shared by all stages, so
// the build must come before any look at targetParent.
void CheckStageLayout(const std::string& file, const std::string& layout, LayoutScratch& scratch, Problems& out) {
    LogCapture log;
    const TargetLayoutBuild build = scratch.dm->BuildTargets(layout);
    // A failed build has logged its reasons, which become the problems with the file name in
    // front; the targets are not inspected, since the tree may be incomplete.
    if (!build.ok) {
        for (const std::string& m : log.messages) out.push_back(file + ": " + m);
        return;
    }
    // Motion keys the reader ignores are authoring slips.
    const auto entries = [&] {
        std::vector<std::string> v;
        std::stringstream ss(layout);
        // Splitting keeps empty pieces between commas but drops one after a final comma: "a,,b"
        // gives three entries and "a,b," gives two. Entry numbers in the messages count the empty
        // ones.
        for (std::string e; std::getline(ss, e, ',');) v.push_back(e);
        return v;
    }();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto entry = TargetLayoutText::ReadEntry(entries[i]);
        // The parsed motion is thrown away; only the list of unknown keys is wanted. A fresh
        // object per entry keeps values from one entry out of the next.
        TargetAnimationData scratchMotion;
        if (!entry) continue;
        for (const std::string& k :
             TargetAnimationText::StrDataToTargetAnimation(entry->MotionText, scratchMotion).unknownKeys)
            out.push_back(file + ": layout entry " + std::to_string(i + 1) + ": unknown motion key \"" + k + "\"");
    }

    const Node* parent = scratch.targetParent;
    for (int i = 0; i < parent->childCount(); ++i) {
        const Node* t = parent->GetChild(i);
        // Child i is reported as entry i + 1, which holds only while the build adds one child per
        // layout entry, in the layout's order.
        const std::string at = file + ": layout entry " + std::to_string(i + 1) + " (" + t->name + "): ";
        const auto* p = t->GetComponent<TargetPrefab>();
        const auto* a = t->GetComponent<TargetAnimation>();
        // Fragile cargo that is also a scoring ring is exempt, but a balloon never is. The message
        // builds the expected set name by cutting the first seven characters off the target's
        // name, so names must be at least that long.
        if ((p->Balloon || (p->FragileCargo && !p->ScoringRing)) && !scratch.dm->GetChipsByTargetName(t->name))
            out.push_back(at + "breaks when hit, but there is no shatter set \"ChipsFor" + t->name.substr(7) + "\"");
        // Only the two swaying rotations need the named children. A list holding two swaying steps
        // reports a missing child twice, once for each step.
        for (size_t s = 0; s < a->AnimationList_Rotate.size(); ++s) {
            const auto r = a->AnimationList_Rotate[s];
            if (r == Animation_Rotate::左右摇摆 || r == Animation_Rotate::前后摇摆)
                for (const char* c : {"Mass", "Track"})
                    if (!t->Find(c)) out.push_back(at + "sways, but has no child \"" + c + "\"");
        }
        for (const auto m : a->AnimationList_Move) {
            if (m != Animation_Move::不规则移动) continue;
            // The rider takes the first other target with its link number as its track, so with
            // several riders on one track the track must come before them all.
            const Node* first = nullptr;
            int firstAt = 0;
            // The search keeps the layout's order and skips the rider itself. With riders at
            // entries 1 and 2 and their track at 3, all on link number 5, the rider at 1 finds
            // entry 2 and is reported; with the track at entry 1, both riders find it.
            for (int j = 0; j < parent->childCount() && !first; ++j) {
                const Node* o = parent->GetChild(j);
                if (o != t && o->GetComponent<TargetPrefab>()->AnimationNumber == p->AnimationNumber) {
                    first = o;
                    firstAt = j + 1;
                }
            }
            if (!first)
                out.push_back(at + "follows a track, but no other target has link number " +
                              std::to_string(p->AnimationNumber));
            else if (!first->GetComponentInChildren<TrueTrack>(true) ||
                     !first->GetComponentInChildren<LineRenderer>(true))
                out.push_back(at + "follows a track, but the first other target with link number " +
                              std::to_string(p->AnimationNumber) + " (entry " + std::to_string(firstAt) + ", " +
                              first->name + ") carries none");
            // The track depends on the target's link number, not on the step, so one look per
            // target is enough and further steps of this kind would only repeat the message.
            break;
        }
    }
}

// Goes from file names to texts to coverage: the first loop gathers properly named files, the
// second parses each and hands its layout to CheckStageLayout, and the last compares the missions
// found with the coin table.
void CheckStages(const std::string& contentDir, Problems& out) {
    const fs::path dir = contentDir;
    const std::string tunables = (dir / "tunables.json").string();
    const ConfigureLoad config = ConfigureValuesFile::LoadFile(tunables);
    // The game starts on a bad value's zero, which no one would notice until a stage plays wrong.
    for (const std::string& p : config.problems) out.push_back(p);

    std::vector<StageFile> files;
    std::error_code ec;
    // With ec given, a missing stages folder yields an empty loop instead of an exception, and
    // each coin row is then reported below as a mission without a text.
    for (const auto& e : fs::directory_iterator(dir / "stages", ec)) {
        if (e.path().extension() != ".txt") continue;
        const std::string stem = e.path().stem().string();
        const auto n = NumberText::ReadInt32(stem);
        // The number must print back as the same stem, so "01.txt" is refused: it reads as 1,
        // which prints as "1". This also keeps two files from claiming one mission.
        if (!n || *n < 1 || std::to_string(*n) != stem) {
            out.push_back(e.path().string() + ": not named by a mission number (1, 2, ...); the game never reads it");
            continue;
        }
        files.push_back({*n, e.path()});
    }
    // Sorted by number rather than by path, so mission 2 is reported before mission 10.
    std::sort(files.begin(), files.end(), [](const StageFile& a, const StageFile& b) { return a.number < b.number; });

    LogCapture quiet;
    Assets assets(contentDir);
    LayoutScratch scratch(assets);
    for (const StageFile& f : files) {
        const std::string file = f.path.string();
        std::ifstream in(f.path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // The newline must go first, since a carriage return is last only once it is gone. At most
        // one line ending is removed, so a text ending in two still holds a newline and is
        // reported below, though it is parsed all the same.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.find('\n') != std::string::npos) out.push_back(file + ": a stage text is one line");
        // A capture per file, so a failed parse lists only its own messages.
        LogCapture log;
        const auto record = StageText::StrToStageData(text, config.values.StageCoinList);
        if (!record) {
            for (const std::string& m : log.messages) out.push_back(file + ": " + m);
            continue;
        }
        // A wrong StageID does not end the check; the world and the layout are still examined, so
        // one run shows all three kinds of problem.
        if (record->StageID != f.number)
            out.push_back(file + ": position 1: StageID is " + std::to_string(record->StageID) +
                          ", but the file is mission " + std::to_string(f.number));
        // MissingWorld is handed a lookup into these assets and answers with the text of the
        // problem, or an empty string when nothing is missing.
        const std::string missing =
            WorldManager::MissingWorld(record->StageMap, record->StageType,
                                       [&assets](const std::string& n) { return bool(assets.TemplatePath(n)); });
        if (!missing.empty()) out.push_back(file + ": " + missing);
        if (!record->TargetContect) {
            out.push_back(file + ": position 11: no layout text, so the stage has no targets");
            continue;
        }
        CheckStageLayout(file, *record->TargetContect, scratch, out);
    }

    // Missions run from 1 to the number of coin rows, each with its stage text.
    const size_t rows = config.values.StageCoinList.size();
    std::set<int> have;
    for (const StageFile& f : files) have.insert(f.number);
    // The count and the loop below catch different slips. With 3 rows and files 1, 2 and 4 the
    // counts agree, and only the loop reports mission 3; with 3 rows and files 1 to 4 only the
    // count differs.
    if (rows != files.size())
        out.push_back(tunables + ": StageCoinList has " + std::to_string(rows) + " rows for " +
                      std::to_string(files.size()) + " stage texts");
    for (size_t m = 1; m <= rows; ++m)
        if (!have.count(int(m)))
            out.push_back((dir / "stages").string() + ": mission " + std::to_string(m) + " has no stage text " +
                          std::to_string(m) + ".txt");
}

// Initialising this constant is what registers the checks, so nothing has to call them by name.
// The && chain stops at the first registration that returns false, leaving the later ones out.
const bool registered = AddContentCheck("catalogue names", CheckNames) &&
                        AddContentCheck("catalogue stages", CheckStages) &&
                        AddContentCheck("catalogue templates", CheckTemplates);

} // namespace
} // namespace qv::app
