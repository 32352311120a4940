// The composition root: the one place that assembles the game's scene.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

#include "Data/EquipmentCatalogue.h"
#include "GameHost.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "core/Log.h"
#include "core/StateDump.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"

namespace qv::app {
namespace {
nlohmann::json NodeTree(const Node* n) {
    nlohmann::json j{{"name", n->name}, {"active", n->activeSelf()}};
    if (n->childCount() > 0) {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < n->childCount(); ++i) kids.push_back(NodeTree(n->GetChild(i)));
        j["children"] = std::move(kids);
    }
    return j;
}

// --- profile: the preference store, the tunables and the save store ---
std::unique_ptr<PrefStore> g_prefs;

std::filesystem::path FindContentDir(const Options& o) {
    namespace fs = std::filesystem;
    if (!o.contentDir.empty()) return o.contentDir;
    if (fs::is_directory("content")) return "content";
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (const fs::path& up : {fs::path(".."), fs::path("../..")})
        if (!ec && fs::is_directory(exe.parent_path() / up / "content")) return exe.parent_path() / up / "content";
    return "content";
}

bool BuildProfile(Scene& scene, const Options& o, std::string& error) {
    if (!o.dataDir.empty()) platform::SetDataDir(o.dataDir);
    platform::EnsureDataDir(); // when it fails the store refuses writes and the run keeps its profile in memory
    g_prefs = std::make_unique<PrefStore>(platform::DataFile("prefs.sqlite3"));
    Prefs::Use(g_prefs.get());

    ConfigureManager::debugEnabled = o.debug;
    Node* data = scene.CreateNode("DataManager");
    const std::filesystem::path content = FindContentDir(o);
    const std::string tunables = (content / "tunables.json").string();
    if (!ConfigureManager::Load(*data->AddComponent<ConfigureManager>(), tunables)) {
        error = "the tunables in " + tunables + " cannot be used (see the log)";
        return false;
    }
    // Until the catalogue manager exists and creates it after its catalogues, the save store
    // sits beside the tunables, takes the equipment catalogue from here and loads when the
    // scene begins.
    const std::string equipment = (content / "equipment.json").string();
    EquipmentCatalogueLoad catalogue = EquipmentCatalogue::LoadFile(equipment);
    if (!catalogue.ok()) {
        for (const std::string& p : catalogue.problems) LogError("equipment: " + p);
        error = "the equipment catalogue " + equipment + " cannot be used (see the log)";
        return false;
    }
    SaveManager::equipmentCatalogue = std::move(catalogue.entries);
    data->AddComponent<SaveManager>();
    return true;
}

void TearDownProfile() {
    ConfigureManager::debugEnabled = false;
    SaveManager::equipmentCatalogue.clear();
    Prefs::Use(nullptr);
    g_prefs.reset();
}
} // namespace

bool BuildGameScene(Scene& scene, const Options& options, std::string& error) {
    if (!BuildProfile(scene, options, error)) return false;
    scene.CreateNode("GameManager");
    scene.CreateNode("UIRoot");
    SetDumpSection("frame", [] { return nlohmann::json(Time::frameCount); });
    SetDumpSection("nodes", [&scene] {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < scene.Root()->childCount(); ++i) kids.push_back(NodeTree(scene.Root()->GetChild(i)));
        return kids;
    });
    return true;
}

void TearDownGameScene() {
    ClearDumpSections();
    TearDownProfile();
}

} // namespace qv::app
