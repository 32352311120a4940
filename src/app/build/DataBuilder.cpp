// The catalogue node: "DataManager" with the tunables, the catalogue service and, below it, one
// holder per stage text and per equipment entry (the service reads and removes them when it
// first runs, then attaches the save store); the asset lists from the content catalogue; and
// the "TargetParent" node the stages build their targets under.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataBuilder.h"

#include "../SceneBuilders.h"
#include "Data/EquipmentCatalogue.h"
#include "Data/EquipmentDataPrefabHolder.h"
#include "Games/StageDataPrefab.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/_GameManager.h"
#include "Tools/NumberText.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "physics/PhysicsSystem.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;

// The stage texts of <content>/stages/<n>.txt in mission order, each without its final line break.
std::vector<std::pair<int, std::string>> StageTexts(const fs::path& content, std::string& error) {
    // An absent folder gives an empty list and leaves error alone; only a file that cannot be
    // opened sets error, and then the texts read so far are dropped.
    std::vector<std::pair<int, std::string>> out;
    const fs::path dir = content / "stages";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".txt") continue;
        const std::string stem = e.path().stem().string();
        const std::optional<int32_t> n = NumberText::ReadInt32(stem);
        // The number must print back as the same name: "007" is refused even if it reads as 7, so
        // two files can never claim one mission.
        if (!n || *n < 1 || std::to_string(*n) != stem) {
            LogWarning("stages: " + e.path().string() + " is not named by a mission number; left out");
            continue;
        }
        // Binary mode keeps the bytes as stored, so a "\r\n" ending looks the same on every
        // platform to the trimming below.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // An empty file sets the fail state on ss, not on in, so it passes here and is kept as an
        // empty text.
        if (!in) {
            error = "cannot read the stage text " + e.path().string();
            return {};
        }
        std::string text = ss.str();
        // One break at most goes: "a\r\n" becomes "a", while "a\n\n" keeps its first "\n".
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        out.emplace_back(*n, std::move(text));
    }
    // Directory order is unspecified. Sorting on the number puts 2 before 10, which sorting the
    // names as text would not.
    std::sort(out.begin(), out.end());
    return out;
}

// Compares the immediate parent folder only, so a file one level deeper does not match.
bool InFolder(const std::optional<fs::path>& file, const char* folder) {
    return file && file->parent_path().filename() == folder;
}

// The node list a template belongs to, by its name and folder; nullopt for none.
std::optional<DataManager::Listed> ListOf(const Assets& assets, const std::string& name) {
    using L = DataManager::Listed;
    // Prefixes win over folders: a "Target_" template kept in effects is still a target. They also
    // match without a file, so callers that need one must check TemplatePath themselves.
    if (name.rfind("Target_", 0) == 0) return L::Target;
    if (name.rfind("ChipsFor", 0) == 0) return L::Chips;
    const std::optional<fs::path> file = assets.TemplatePath(name);
    if (InFolder(file, "effects")) return L::Effect;
    if (InFolder(file, "equipment")) return L::Bow;
    return std::nullopt;
}

// The sprite lists are appended to, so a second call on the same DataManager would double their
// names.
void FillNameLists(DataManager& dm, const Assets& assets) {
    dm.AudioList = assets.ClipNames();
    for (const std::string& name : assets.SpriteNames()) {
        if (InFolder(assets.SpritePath(name), "icons")) dm.EquipmentIconSpriteList.push_back(name);
        else if (InFolder(assets.SpritePath(name), "target_icons")) dm.TargetIconList.push_back(name);
    }
}

} // namespace

// Needs a current Assets and an empty error on entry. Each failure sets error and returns nullopt,
// leaving the nodes made so far in the scene.
Part BuildData(Scene& scene, const Options&, std::string& error) {
    Assets& assets = *Assets::Current();
    const fs::path content = assets.ContentDir();

    Node* data = scene.CreateNode("DataManager");
    const std::string tunables = (content / "tunables.json").string();
    if (!ConfigureManager::Load(*data->AddComponent<ConfigureManager>(), tunables)) {
        error = "the tunables in " + tunables + " cannot be used (see the log)";
        return std::nullopt;
    }
    auto* dm = data->AddComponent<DataManager>();

    for (auto& [n, text] : StageTexts(content, error)) {
        auto* h = scene.CreateNode("Stage_" + std::to_string(n), data)->AddComponent<StageDataPrefab>();
        h->DataName = std::to_string(n);
        h->DataContent = std::move(text);
    }
    // The list is empty both for no stages and for a failed read, so only error tells them apart.
    if (!error.empty()) return std::nullopt;

    const std::string equipment = (content / "equipment.json").string();
    EquipmentCatalogueLoad catalogue = EquipmentCatalogue::LoadFile(equipment);
    if (!catalogue.ok()) {
        for (const std::string& p : catalogue.problems) LogError("equipment: " + p);
        error = "the equipment catalogue " + equipment + " cannot be used (see the log)";
        return std::nullopt;
    }
    for (const EquipmentDataPrefab& e : catalogue.entries) {
        auto* h = scene.CreateNode("Equipment_" + std::to_string(e.equipmentID), data)
                      ->AddComponent<EquipmentDataPrefabHolder>();
        // Assigns only the data base of the holder; its component part, with its tie to the node,
        // stays as AddComponent made it.
        static_cast<EquipmentDataPrefab&>(*h) = e;
    }

    LoadAssetListsOnUse(*dm, scene);

    Node* targets = scene.CreateNode("TargetParent");
    dm->TargetParent = targets;
    // The rig may not be in the scene yet; BuildMatch then finds this node by its name.
    if (auto* gm = scene.Root()->GetComponentInChildren<_GameManager>(true)) gm->TargetParent = targets;
    return Teardown{};
}

void FillAssetLists(DataManager& dm, Assets& assets, Scene& scene) {
    for (const std::string& name : assets.TemplateNames()) {
        const std::optional<DataManager::Listed> list = ListOf(assets, name);
        if (!list) continue;
        // A template that gives no node is skipped, so the lists hold no null entries from here.
        if (Node* t = assets.Template(name, &scene)) {
            switch (*list) {
            case DataManager::Listed::Target: dm.TargetPrefabList.emplace_back(t); break;
            case DataManager::Listed::Chips: dm.ChipsPrefabList.emplace_back(t); break;
            case DataManager::Listed::Effect: dm.EffectList.emplace_back(t); break;
            case DataManager::Listed::Bow: dm.BowPrefabList.emplace_back(t); break;
            }
        }
    }
    FillNameLists(dm, assets);
}

void LoadAssetListsOnUse(DataManager& dm, Scene& scene) {
    Assets& assets = *Assets::Current();
    FillNameLists(dm, assets);
    // Holds the scene by reference, so it must outlive these callbacks. The assets are looked up
    // anew on each call instead.
    dm.LoadListed = [&scene](DataManager::Listed list, const std::string& name) -> Node* {
        Assets* current = Assets::Current();
        // The name must belong to the list asked for: an effect's name asked for as a bow gives
        // null.
        if (!current || ListOf(*current, name) != list || !current->TemplatePath(name)) return nullptr;
        return current->Template(name, &scene);
    };
    dm.BuildListedAhead = [&scene](DataManager::Listed list, const std::string& name, long budget) {
        Assets* current = Assets::Current();
        // True means nothing is left to do, so a name that can never be built does not keep a
        // caller waiting; false means the template is not finished within this budget.
        if (!current || ListOf(*current, name) != list || !current->TemplatePath(name)) return true;
        if (!current->BuildTemplate(name, budget, &scene)) return false;
        // The copies' collision trees too, so the stage's first step does not build them.
        if (Node* t = current->Template(name, &scene)) PhysicsSystem::BuildTreesAhead(*t);
        return true;
    };
}

LayoutScratch::LayoutScratch(Assets& assets) {
    Node* data = scene.CreateNode("DataManager");
    // Unlike BuildData, a failed load does not stop the construction; the result is kept for the
    // owner to check.
    tunablesOk = ConfigureManager::Load(*data->AddComponent<ConfigureManager>(),
                                        (assets.ContentDir() / "tunables.json").string());
    dm = data->AddComponent<DataManager>();
    // Loads every listed template now, so the constructor bears the whole cost and later lookups
    // need no loading callbacks.
    FillAssetLists(*dm, assets, scene);
    targetParent = scene.CreateNode("TargetParent");
    dm->TargetParent = targetParent;
}

} // namespace qv::app
