#include "FuzzTarget.h"
#include "prefs/PrefStore.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

QV_FUZZ_TARGET(store_file) {
    // Any bytes as the store file: opened, read, written, and moved aside when unusable.
    namespace fs = std::filesystem;
    // The process id keeps fuzzers running side by side out of each other's folder.
    static const fs::path dir = fs::temp_directory_path() / ("quelvar-fuzz-store-" + std::to_string(getpid()));
    // Wiped for each input, so the stores below see only this input's bytes and nothing an earlier
    // one left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite3").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        // The inner scope destroys the read-only store before the writable one opens the same
        // file.
        qv::PrefStore ro(path, true);
        (void)ro.List();
    }
    qv::PrefStore s(path);
    for (const auto& e : s.List()) (void)s.GetString(e.key);
    (void)s.GetInt("NowHP");
    if (s.Begin()) {
        s.SetInt("NowHP", 5);
        s.Commit();
    }
    return 0;
}
