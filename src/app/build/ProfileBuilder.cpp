// The preference store and the debug switch, first of all. The save store itself is attached
// by DataManager once its catalogues are filled (src/app/build/DataBuilder.cpp).
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "../SceneBuilders.h"
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "UI/SaveNotice.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"

namespace qv::app {
namespace {
std::unique_ptr<PrefStore> g_prefs;
int g_lock = -1;

// One game per data folder, held for the life of the game: two would each write what they
// hold in memory over the other's progress. The prefs tool takes no lock and may still read.
bool LockDataDir(std::string& error) {
    const std::string path = platform::DataFile("quelvar.lock");
    g_lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (g_lock < 0) return true; // an unwritable folder: the store reports that itself
    if (::flock(g_lock, LOCK_EX | LOCK_NB) == 0) return true;
    const int err = errno;
    ::close(g_lock);
    g_lock = -1;
    if (err != EWOULDBLOCK) return true;
    error = "another Quelvar is already running on the data folder " + platform::DataDir() +
            "; close it first (or give this one --data-dir)";
    return false;
}

} // namespace

Part BuildStore(Scene& scene, const Options& o, std::string& error) {
    if (!o.dataDir.empty()) platform::SetDataDir(o.dataDir);
    platform::EnsureDataDir(); // when it fails the store refuses writes and the run keeps its profile in memory
    if (!LockDataDir(error)) return std::nullopt;
    // The log belongs to the game holding the folder; a second instance must not write into it.
    SetLogFile(platform::DataFile("quelvar.log"));
    g_prefs = std::make_unique<PrefStore>(platform::DataFile("prefs.sqlite3"));
    SaveManager::saveFailed = !g_prefs->IsWritable();
    scene.CreateNode("SaveNotice")->AddComponent<SaveNotice>();
    Prefs::Use(g_prefs.get());
    ConfigureManager::debugEnabled = o.debug;
    return Teardown([] {
        ConfigureManager::debugEnabled = false;
        SaveManager::equipmentCatalogue.clear();
        Prefs::Use(nullptr);
        g_prefs.reset();
        SaveManager::saveFailed = false;
        SetLogFile("");
        if (g_lock >= 0) ::close(g_lock);
        g_lock = -1;
    });
}

} // namespace qv::app
