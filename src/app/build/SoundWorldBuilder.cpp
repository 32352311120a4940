// The sound and the world: the audio backend, "AudioManager" (the game's voices and the output
// that makes them heard), and "WorldParent" holding "WorldManager" (world maps, skies) and the
// dead line. The dead line sits beside the manager rather than under it, so the world tint
// leaves its warning colour alone.
#include <string>

#include "../SceneBuilders.h"
#include "Manager/AudioManager.h"
#include "Manager/WorldManager.h"
#include "assets/Assets.h"
#include "audio/AudioSystem.h"
#include "components/SkyMaterial.h"
#include "core/Log.h"

namespace qv::app {
namespace {

constexpr int kStageTypes = 5; // one sky per stage type

// Sound is played only where someone can hear it: the window build.
bool Silent(const Options& o) {
    return !(o.mode == Options::Mode::Play || (o.mode == Options::Mode::Autoplay && o.window));
}

} // namespace

Part BuildSoundWorld(Scene& scene, const Options& o, std::string&) {
    Assets& assets = *Assets::Current();
    AudioSystem::Init(Silent(o), assets.ContentDir().string());

    Node* audio = scene.CreateNode("AudioManager");
    audio->AddComponent<AudioManager>();
    audio->AddComponent<AudioOutput>();

    Node* worldParent = scene.CreateNode("WorldParent");
    auto* world = scene.CreateNode("WorldManager", worldParent)->AddComponent<WorldManager>();
    // Maps are numbered from 1 without gaps; the first missing number ends the list.
    // They are read when a stage first needs them.
    for (int m = 1; assets.TemplatePath("WorldMap_" + std::to_string(m)); ++m) world->WorldMapList.emplace_back();
    world->LoadWorldMap = [&scene](int m) {
        return Assets::Current()->Template("WorldMap_" + std::to_string(m), &scene);
    };
    world->BuildWorldMapAhead = [&scene](int m, long budget) {
        return Assets::Current()->BuildTemplate("WorldMap_" + std::to_string(m), budget, &scene);
    };
    if (world->WorldMapList.empty()) LogError("world: no world maps (WorldMap_1 ...) in the content");
    for (int t = 1; t <= kStageTypes; ++t) {
        const std::string name = "SkyBox_" + std::to_string(t);
        Node* sky = assets.TemplatePath(name) ? assets.Template(name, &scene) : nullptr;
        SkyMaterial* material = sky ? sky->GetComponent<SkyMaterial>() : nullptr;
        if (!material) LogError("world: no sky " + name + " with a SkyMaterial for stage type " + std::to_string(t));
        world->SkyBoxMaterialList.push_back(material);
    }
    if (Node* line = assets.Instantiate("DeadLine", worldParent, &scene)) {
        line->SetActive(false); // shown on zombie hunts only
        world->DeadLine = line;
    }
    return Teardown([] {
        AudioSystem::Shutdown();
        SkyMaterial::SetCurrent(nullptr);
    });
}

} // namespace qv::app
