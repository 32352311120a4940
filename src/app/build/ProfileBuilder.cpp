// The preference store and the debug switch, first of all. The save store itself is attached
// by DataManager once its catalogues are filled (src/app/build/DataBuilder.cpp).
#include <memory>

#include "../SceneBuilders.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"

namespace qv::app {
namespace {
std::unique_ptr<PrefStore> g_prefs;

} // namespace

Part BuildStore(Scene&, const Options& o, std::string&) {
    if (!o.dataDir.empty()) platform::SetDataDir(o.dataDir);
    platform::EnsureDataDir();  // when it fails the store refuses writes and the run keeps its profile in memory
    g_prefs = std::make_unique<PrefStore>(platform::DataFile("prefs.sqlite3"));
    Prefs::Use(g_prefs.get());
    ConfigureManager::debugEnabled = o.debug;
    return Teardown([] {
        ConfigureManager::debugEnabled = false;
        SaveManager::equipmentCatalogue.clear();
        Prefs::Use(nullptr);
        g_prefs.reset();
    });
}

} // namespace qv::app
