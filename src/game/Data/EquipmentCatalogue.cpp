/*
 * Builds the equipment list from JSON, dropping bad entries one by one instead of refusing the
 * whole file. LoadFile passes the text to LoadText, which checks the outer shape and then runs an
 * EntryReader over each entry. The reader's getters return a placeholder on failure and set a
 * flag, so all fields are read before the entry is judged. An entry joins the result when that
 * flag is clear and its id is new.
 */
#include "Data/EquipmentCatalogue.h"
#include "core/Json.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using json = nlohmann::json;

bool IsInt32(const json& v) { return qv::JsonInt(v).has_value(); }

// Collects the problems of one entry; each getter records one when its key is bad.
struct EntryReader {
    const json& obj;
    std::string where;
    std::vector<std::string>& problems;
    // Set by Problem and not cleared again. One bad key is enough to leave the entry out, whatever
    // the other getters return.
    bool bad = false;

    void Problem(const std::string& what) {
        problems.push_back(where + ": " + what);
        bad = true;
    }
    // The pointer refers into the entry's JSON and is valid as long as the document is left
    // unchanged.
    const json* Find(const char* key) {
        const auto it = obj.find(key);
        if (it == obj.end()) {
            Problem("key \"" + std::string(key) + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    // Both bounds are inclusive: with 1 to 299, a value of 299 passes while 300 is reported and
    // read as 0. That 0 may itself lie outside the range, which does no harm because the entry is
    // then discarded.
    int32_t Int(const char* key, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
        const json* v = Find(key);
        if (!v) return 0;
        if (!IsInt32(*v)) {
            Problem("key \"" + std::string(key) + "\" must be a 32-bit integer, not " + v->dump());
            return 0;
        }
        const int32_t i = v->get<int32_t>();
        if (i < lo || i > hi) {
            Problem("key \"" + std::string(key) + "\" is " + std::to_string(i) + ", it must be from " +
                    std::to_string(lo) + " to " + std::to_string(hi));
            return 0;
        }
        return i;
    }
    float Real(const char* key) {
        const json* v = Find(key);
        if (!v) return 0;
        if (!v->is_number()) {
            Problem("key \"" + std::string(key) + "\" must be a number, not " + v->dump());
            return 0;
        }
        return v->get<float>();
    }
    // The key must be present in either case; the required flag decides just whether an empty text
    // is a problem.
    std::string Text(const char* key, bool required) {
        const json* v = Find(key);
        if (!v) return {};
        if (!v->is_string()) {
            Problem("key \"" + std::string(key) + "\" must be a text, not " + v->dump());
            return {};
        }
        std::string s = v->get<std::string>();
        if (required && s.empty()) Problem("key \"" + std::string(key) + "\" must not be empty");
        return s;
    }
};

// Has to match the keys read in LoadText. A field that is read there but not listed here would
// load and still be reported as unknown.
const std::set<std::string> kKeys = {"equipmentType",  "equipmentCostType", "equipmentCost",     "equipmentID",
                                     "equipmentOldID", "equipmentName",     "equipmentMeshName", "poundage",
                                     "openBowSpeed",   "WindCost",          "AimDistance"};

} // namespace

EquipmentCatalogueLoad EquipmentCatalogue::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        EquipmentCatalogueLoad load;
        load.problems.push_back(path + ": cannot be read");
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

EquipmentCatalogueLoad EquipmentCatalogue::LoadText(std::string_view text, std::string_view fileName) {
    EquipmentCatalogueLoad load;
    const std::string file(fileName);
    json doc;
    std::string error;
    if (!qv::ParseJson(text, file, doc, error)) {
        load.problems.push_back(error);
        return load;
    }
    // The order matters: operator[] on this non-const document would insert a null for a missing
    // key, and would throw if the document were a list.
    if (!doc.is_object() || !doc.contains("equipment") || !doc["equipment"].is_array()) {
        load.problems.push_back(file + ": expected an object with an \"equipment\" list");
        return load;
    }
    // Holds the ids of accepted entries. If a bad entry with id 7 is followed by a good one with
    // id 7, the good one loads.
    std::set<int32_t> ids;
    const json& list = doc["equipment"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& item = list[i];
        // Entries are counted from 1 in messages, so index 2 reads as entry 3.
        std::string where = file + ": entry " + std::to_string(i + 1);
        if (!item.is_object()) {
            load.problems.push_back(where + ": must be an object");
            continue;
        }
        // Added before the reader copies the label, so that its messages carry the id too. An
        // unusable id is passed over here and reported by the getter below.
        if (const auto id = item.find("equipmentID"); id != item.end() && IsInt32(*id))
            where += " (equipmentID " + std::to_string(id->get<int32_t>()) + ")";
        EntryReader r{item, where, load.problems};
        EquipmentDataPrefab e;
        // A failed read casts 0, which is not an enumerator; the flag test below keeps such a
        // value out of the result.
        e.equipmentType = EquipmentType(r.Int("equipmentType", 1, 3));
        // Owned (3) is a shop page, not a currency.
        e.equipmentCostType = EquipmentCostType(r.Int("equipmentCostType", 1, 2));
        e.equipmentCost = r.Int("equipmentCost", 0);
        e.equipmentID = r.Int("equipmentID");
        e.equipmentOldID = r.Int("equipmentOldID");
        e.equipmentName = r.Text("equipmentName", false);
        e.equipmentMeshName = r.Text("equipmentMeshName", true);
        e.poundage = r.Int("poundage");
        // The draw lasts OpenBowTime x (3 - draw speed): a rating of 300 or more would make it
        // instant or negative.
        e.openBowSpeed = r.Int("openBowSpeed", 1, 299);
        e.WindCost = r.Int("WindCost");
        e.AimDistance = r.Real("AimDistance");
        // Runs before the entry can be skipped, so a misspelt key shows up both as missing and as
        // unknown. It writes to the list directly, not through Problem, so an extra key alone does
        // not reject the entry, though ok() becomes false.
        for (const auto& [key, value] : item.items())
            if (!kKeys.count(key)) load.problems.push_back(where + ": unknown key \"" + key + "\" (ignored)");
        if (r.bad) continue;
        // The insert doubles as the duplicate test: the first good entry keeps the id and later
        // ones are left out.
        if (!ids.insert(e.equipmentID).second) {
            load.problems.push_back(where + ": equipmentID " + std::to_string(e.equipmentID) +
                                    " is already used by an earlier entry");
            continue;
        }
        load.entries.push_back(std::move(e));
    }
    return load;
}
