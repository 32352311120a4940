/*
 * Turns the tuning file into a ConfigureValues and a list of everything wrong with it. LoadFile
 * reads the text and hands it to LoadText, which parses it and lets a Reader copy one key at a
 * time into the result. Problems are gathered rather than ending the load, so one run reports them
 * all; just an unreadable file, bad JSON or a top level that is not an object stops early, with
 * the values still at their defaults. Range checks and the search for unknown keys come last
 * because they depend on what the Reader has done.
 */
#include "Data/ConfigureValues.h"
#include "core/Json.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using json = nlohmann::json;

// Holds references to the document and to the problem list, so it must not outlive either. The
// getters write to their output when the value is good and otherwise leave the field's default in
// place.
struct Reader {
    const json& doc;
    std::string file;
    std::vector<std::string>& problems;
    std::set<std::string> seen;

    void Problem(const std::string& key, const std::string& what) {
        problems.push_back(file + ": key \"" + key + "\" " + what);
    }
    const json* Find(const std::string& key) {
        // Recorded even when the key is absent; this set is what later separates known keys from
        // unknown ones.
        seen.insert(key);
        const auto it = doc.find(key);
        if (it == doc.end()) {
            Problem(key, "is missing");
            return nullptr;
        }
        return &*it;
    }
    // The same conversion test as in Real, so a vector component is accepted exactly when a lone
    // number would be.
    bool Finite(const json& v) { return qv::JsonFloat(v).has_value(); }
    void Real(const std::string& key, float& out) {
        if (const json* v = Find(key)) {
            if (auto f = qv::JsonFloat(*v)) out = *f;
            else Problem(key, "must be a number, not " + v->dump());
        }
    }
    void Int(const std::string& key, int& out) {
        if (const json* v = Find(key)) {
            if (auto i = qv::JsonInt(*v)) out = *i;
            else Problem(key, "must be a 32-bit integer, not " + v->dump());
        }
    }
    bool ToVec3(const json& v, glm::vec3& out) {
        if (!v.is_array() || v.size() != 3) return false;
        // All three components are checked before the output is written, so a rejected list leaves
        // it untouched.
        for (const json& c : v)
            if (!Finite(c)) return false;
        out = glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        return true;
    }
    void Vec3(const std::string& key, glm::vec3& out) {
        if (const json* v = Find(key))
            if (!ToVec3(*v, out)) Problem(key, "must be a list of three numbers, not " + v->dump());
    }
    void Vec3List(const std::string& key, std::vector<glm::vec3>& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Problem(key, "must be a list of [one star, two stars, three stars] coin rows");
            return;
        }
        // Row order carries the stage number. If the second of three rows is bad, zeros go in at
        // index 1 and the third row stays at index 2, where stage 3 looks for it.
        for (size_t i = 0; i < v->size(); ++i) {
            glm::vec3 row;
            if (!ToVec3((*v)[i], row)) {
                Problem(key, "row " + std::to_string(i + 1) + " (stage " + std::to_string(i + 1) +
                                 ") must be a list of three numbers, not " + (*v)[i].dump());
                row = glm::vec3(0.0f); // keep the rows of later stages in place
            } else if (row.x < 0 || row.y < 0 || row.z < 0) {
                // Reported but not replaced: the row is still appended with its negative numbers.
                Problem(key, "row " + std::to_string(i + 1) + " has a negative number of coins");
            }
            out.push_back(row);
        }
    }
};

} // namespace

ConfigureLoad ConfigureValuesFile::LoadFile(const std::string& path) {
    // Binary mode passes the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ConfigureLoad load;
        load.problems.push_back(path + ": cannot be read");
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

ConfigureLoad ConfigureValuesFile::LoadText(std::string_view text, std::string_view fileName) {
    ConfigureLoad load;
    json doc;
    std::string error;
    if (!qv::ParseJson(text, fileName, doc, error)) {
        load.problems.push_back(error);
        return load;
    }
    if (!doc.is_object()) {
        load.problems.push_back(std::string(fileName) + ": expected an object of tuning values");
        return load;
    }
    // Shares load.problems, so the Reader's lines and those added directly below end up in one
    // list in the order found.
    Reader r{doc, std::string(fileName), load.problems, {}};
    ConfigureValues& c = load.values;
    r.Real("HandBowTime", c.HandBowTime);
    r.Real("OpenBowTime", c.OpenBowTime);
    r.Real("BowMoveSpeed", c.BowMoveSpeed);
    r.Real("ChipsBoomPower", c.ChipsBoomPower);
    r.Vec3("ArrowCameraPos_Begin", c.ArrowCameraPos_Begin);
    r.Vec3("ArrowCameraRot_Begin", c.ArrowCameraRot_Begin);
    r.Vec3("ArrowCameraPos_Fly", c.ArrowCameraPos_Fly);
    r.Vec3("ArrowCameraPos_End", c.ArrowCameraPos_End);
    r.Int("GameZombieDistance_Danger", c.GameZombieDistance_Danger);
    r.Int("GameZombieDistance_Dead", c.GameZombieDistance_Dead);
    r.Real("WindInfluence", c.WindInfluence);
    r.Int("Basic_HP", c.Basic_HP);
    r.Int("HP_Recover_Time", c.HP_Recover_Time);
    r.Real("RedPanelTimeMax", c.RedPanelTimeMax);
    r.Real("RedPanelTimeMin", c.RedPanelTimeMin);
    r.Real("RedPanelTimeCut", c.RedPanelTimeCut);
    r.Real("RedPanelOutScale", c.RedPanelOutScale);
    r.Vec3List("StageCoinList", c.StageCoinList);

    // Values that would stall or break the game rather than merely play badly.
    auto positive = [&](const char* key, double v, const char* why) {
        // A missing or non-numeric key already has its own line and left the field at 0, so it is
        // kept from being reported again here. Writing !(v > 0) rather than v <= 0 also catches
        // NaN.
        if (doc.contains(key) && doc.at(key).is_number() && !(v > 0))
            r.Problem(key, std::string("must be positive: ") + why);
    };
    positive("OpenBowTime", c.OpenBowTime, "the bow's travel lasts a multiple of it");
    positive("HP_Recover_Time", c.HP_Recover_Time, "a life is regained once per period");
    positive("RedPanelTimeMin", c.RedPanelTimeMin, "the red pulse fades by a rate divided by it");
    // Zero is accepted here, unlike in the checks above.
    if (doc.contains("Basic_HP") && c.Basic_HP < 0) r.Problem("Basic_HP", "must not be negative");

    // Must follow all the reads, since the seen set is complete only then. A new tuning field
    // needs its own read call above, or its key is reported as unknown and ok() turns false.
    for (const auto& [key, value] : doc.items())
        if (!r.seen.count(key)) load.problems.push_back(std::string(fileName) + ": unknown key \"" + key + "\"");
    return load;
}
