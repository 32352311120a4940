// The preference store and the debug switch, first of all; and, until the catalogue manager
// creates it after its catalogues, the save store beside the tunables.
#include <memory>

#include "../SceneBuilders.h"
#include "Data/EquipmentCatalogue.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"

namespace qv::app {
namespace {
std::unique_ptr<PrefStore> g_prefs;

bool BuildStore(Scene&, const Options& o, std::string&) {
    if (!o.dataDir.empty()) platform::SetDataDir(o.dataDir);
    platform::EnsureDataDir();  // when it fails the store refuses writes and the run keeps its profile in memory
    g_prefs = std::make_unique<PrefStore>(platform::DataFile("prefs.sqlite3"));
    Prefs::Use(g_prefs.get());
    ConfigureManager::debugEnabled = o.debug;
    return true;
}

bool BuildProfileInterim(Scene& scene, const Options&, std::string& error) {
    Node* data = scene.CreateNode("DataManager");
    const auto content = Assets::Current()->ContentDir();
    const std::string tunables = (content / "tunables.json").string();
    if (!ConfigureManager::Load(*data->AddComponent<ConfigureManager>(), tunables)) {
        error = "the tunables in " + tunables + " cannot be used (see the log)";
        return false;
    }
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

const bool registered = AddSceneBuilder(0, "store", BuildStore) &&
                        AddSceneBuilder(19, "profile", BuildProfileInterim) &&
                        AddSceneTeardown("store", [] {
                            ConfigureManager::debugEnabled = false;
                            SaveManager::equipmentCatalogue.clear();
                            Prefs::Use(nullptr);
                            g_prefs.reset();
                        });
} // namespace
} // namespace qv::app
