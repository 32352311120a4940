/*
 * Runs one preference command against the store file of a data directory. RunPrefs checks the
 * command word, the argument count and --text before it touches the disk, and applies the data
 * directory before asking for the store's path. Reading commands finish early when there is no
 * file, while writing ones first make sure the directory is there. Both list and get work from a
 * full listing, which Shown turns into text.
 */
#include "PrefsCommand.h"

#include <charconv>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "prefs/PrefStore.h"

namespace qv::app {
namespace {

const char* const kUsage =
    "usage: quelvar prefs list | get KEY | set KEY VALUE [--text] | delete-all [--data-dir DIR]\n";

int Usage(const std::string& why) {
    std::cerr << "quelvar prefs: " << why << "\n" << kUsage;
    return 2;
}

// Texts are written as JSON strings so that the text "5" and the integer 5 read differently.
std::string Shown(const PrefStore::Entry& e, bool quoteText) {
    switch (e.type) {
    case PrefType::Int: return std::to_string(e.intValue);
    // The JSON form of a whole float keeps its fraction, 2.0 and not 2, so it cannot be taken for
    // an Int entry.
    case PrefType::Float: return nlohmann::json(e.floatValue).dump();
    case PrefType::Text: return quoteText ? nlohmann::json(e.text).dump() : e.text;
    }
    // Reached only when type holds none of the three values above.
    return {};
}

// The result points into entries, so the vector has to outlive it; get keeps its listing in a
// named local for that reason.
const PrefStore::Entry* Find(const std::vector<PrefStore::Entry>& entries, const std::string& key) {
    for (const auto& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

} // namespace

int RunPrefs(const Options& o) {
    const std::vector<std::string>& a = o.args;
    if (a.empty()) return Usage("which command?");
    const std::string& cmd = a[0];
    // Counts the command word itself, so "set KEY VALUE" wants 3 and the message below subtracts
    // 1. Zero marks an unknown command.
    const size_t want = cmd == "list" || cmd == "delete-all" ? 1 : cmd == "get" ? 2 : cmd == "set" ? 3 : 0;
    if (want == 0) return Usage("unknown command '" + cmd + "'");
    if (a.size() != want) return Usage(cmd + " takes " + std::to_string(want - 1) + " argument(s)");
    if (o.forceText && cmd != "set") return Usage("--text goes with set only");

    if (!o.dataDir.empty()) platform::SetDataDir(o.dataDir);
    const std::string path = platform::DataFile("prefs.sqlite3");
    const bool writes = cmd == "set" || cmd == "delete-all";
    // Reading a data directory that has no store yet must not create one.
    if (!writes && !std::filesystem::exists(path)) {
        if (cmd == "list") return 0;
        // a[1] exists here: list has returned and the writing commands skip this block, which
        // leaves get with its two words.
        std::cerr << "quelvar prefs: no key \"" << a[1] << "\" (there is no store at " << path << ")\n";
        return 1;
    }
    if (writes && !platform::EnsureDataDir()) return 1;
    // Reading opens the store read-only: it never moves or converts the file of a game running beside.
    PrefStore store(path, !writes);

    if (cmd == "list") {
        for (const auto& e : store.List()) std::cout << e.key << " = " << Shown(e, true) << "\n";
        return 0;
    }
    if (cmd == "get") {
        const auto entries = store.List();
        const PrefStore::Entry* e = Find(entries, a[1]);
        if (!e) {
            std::cerr << "quelvar prefs: no key \"" << a[1] << "\" in " << path << "\n";
            return 1;
        }
        std::cout << Shown(*e, false) << "\n";
        return 0;
    }
    if (cmd == "set") {
        const std::string& key = a[1];
        const std::string& value = a[2];
        int number = 0;
        // The value is stored as an integer only if all of it reads as an int. "5" does, while
        // "5x", "1.5", "+5" and a number beyond the range of int are stored as text.
        const auto r = std::from_chars(value.data(), value.data() + value.size(), number);
        const bool isInt =
            !o.forceText && !value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size();
        const bool ok = isInt ? store.SetInt(key, number) : store.SetString(key, value);
        if (!ok) return 1; // the store has logged why
        std::cout << key << " = " << (isInt ? value : nlohmann::json(value).dump()) << "\n";
        return 0;
    }
    // Counted before the deletion, while the entries can still be listed.
    const size_t count = store.List().size();
    if (!store.DeleteAll()) return 1;
    std::cout << "deleted " << count << " key(s) from " << path << "\n";
    return 0;
}

} // namespace qv::app
