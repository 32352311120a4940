// check-content: every clip the sound table names, and the world content the scene is built
// from (maps with their ground and backstop, one sky per stage type, the dead line).
#include <filesystem>
#include <set>
#include <string>

#include "../ContentCheck.h"
#include "Manager/AudioEnum.h"
#include "assets/Assets.h"
#include "audio/ClipFile.h"
#include "components/Collider.h"
#include "components/SkyMaterial.h"
#include "scene/Scene.h"

namespace qv::app {
namespace {

void CheckClips(const std::string& contentDir, std::vector<std::string>& problems) {
    for (const AudioInfo& info : AllAudio()) {
        if (info.clipName[0] == '\0') continue; // the "set" voices have no clip by design
        const std::string where = "AudioEnum " + std::to_string(int(info.id)) + " " + info.name;
        const std::string path = FindClipFile(contentDir, info.clipName);
        if (path.empty()) {
            problems.push_back("audio/" + std::string(info.clipName) + ".ogg: missing: the clip of " + where);
            continue;
        }
        std::string why;
        if (!ReadClipDuration(path, &why))
            problems.push_back(path + ": unreadable (" + why + "): the clip of " + where);
    }
}

// The backstop or the ground: on the targets' layer with a collision shape.
void CheckStop(const std::string& file, Node* map, const char* name, std::vector<std::string>& problems) {
    Node* n = map->Find(name);
    if (!n) {
        problems.push_back(file + ": no \"" + name + "\" child");
        return;
    }
    if (n->layer != 9)
        problems.push_back(file + ": node \"" + name + "\": layer " + std::to_string(n->layer) + ", must be 9");
    if (!n->GetComponent<Collider>()) problems.push_back(file + ": node \"" + name + "\": no collision shape");
}

void CheckWorld(const std::string& contentDir, std::vector<std::string>& problems) {
    Assets assets{std::filesystem::path(contentDir)};
    Scene scratch;
    std::set<std::string> loaded; // the files read here, whose load problems are ours to report
    auto file = [&](const std::string& name) {
        auto p = assets.TemplatePath(name);
        if (!p) return name;
        loaded.insert(p->string());
        return std::filesystem::relative(*p, contentDir).string();
    };
    int maps = 0;
    for (int m = 1; assets.TemplatePath("WorldMap_" + std::to_string(m)); ++m) {
        ++maps;
        const std::string name = "WorldMap_" + std::to_string(m);
        const std::string f = file(name);
        Node* map = assets.Template(name, &scratch);
        if (!map) {
            problems.push_back(f + ": no node tree");
            continue;
        }
        CheckStop(f, map, "Plane", problems);
        CheckStop(f, map, "Air", problems);
        if (m == 1)
            for (const char* prop : {"Zhuangyuan/Sky", "Zhuangyuan/yuanjing(1)"})
                if (!map->Find(prop)) problems.push_back(f + ": no \"" + prop + "\" (map 1's sky props)");
    }
    if (maps == 0) problems.push_back("prefabs: no world maps (WorldMap_1 ...)");
    for (int t = 1; t <= 5; ++t) {
        const std::string name = "SkyBox_" + std::to_string(t);
        Node* sky = assets.TemplatePath(name) ? assets.Template(name, &scratch) : nullptr;
        if (!sky) problems.push_back("prefabs: no sky " + name + " for stage type " + std::to_string(t));
        else if (!sky->GetComponent<SkyMaterial>()) problems.push_back(file(name) + ": no SkyMaterial component");
        else file(name);
    }
    if (!assets.TemplatePath("DeadLine") || !assets.Template("DeadLine", &scratch))
        problems.push_back("prefabs: no DeadLine");
    else file("DeadLine");
    // What the loader found wrong in these files.
    for (const ContentProblem& p : assets.Problems())
        if (loaded.count(p.file)) problems.push_back(p.Text());
}

const bool registered = AddContentCheck("sound", CheckClips) && AddContentCheck("world", CheckWorld);

} // namespace
} // namespace qv::app
