#include "Manager/WorldManager.h"

#include <algorithm>
#include <cmath>

#include "Games/Player.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "components/Renderer.h"
#include "components/SpriteRenderer.h"
#include "core/Log.h"
#include "core/Time.h"
#include "scene/Scene.h"

QV_REGISTER_COMPONENT(WorldManager);

WorldManager* WorldManager::_inst = nullptr;

namespace {

constexpr const char* kDiffuse = "Lit/Diffuse";
constexpr const char* kDiffuseTint = "Lit/DiffuseTint";
constexpr const char* kParticle = "Particle/AlphaBlend";
constexpr qv::Color kRedPartColor{0.5f, 0.5f, 0.5f, 1};
// Map 1's sky props, hidden on zombie hunts.
constexpr const char* kMap1Props[] = {"Zhuangyuan/Sky", "Zhuangyuan/yuanjing(1)"};

float MoveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

float DistanceSquared(const qv::Color& a, const qv::Color& b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

} // namespace

void WorldManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second WorldManager was created");
    _inst = this;
    BasicWorldColor = qv::Color::Clear();
}

void WorldManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void WorldManager::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, DeadLine);
    QV_FIELD(v, WorldColor);
    QV_FIELD(v, SkyBoxMaterialList);
    QV_FIELD(v, WorldMapList);
    QV_FIELD(v, SkyBoxColor);
}

std::string WorldManager::MissingWorld(int stageMap, int stageType,
                                       const std::function<bool(const std::string&)>& hasTemplate) {
    const std::string map = "WorldMap_" + std::to_string(stageMap), sky = "SkyBox_" + std::to_string(stageType);
    if (!hasTemplate(map)) return "position 3: StageMap " + std::to_string(stageMap) + " has no world map " + map;
    if (!hasTemplate(sky)) return "position 2: StageType " + std::to_string(stageType) + " has no sky " + sky;
    return "";
}

std::string WorldManager::MissingWorld(int stageMap, int stageType) {
    return MissingWorld(stageMap, stageType, [this](const std::string& name) {
        auto index = [](const std::string& n, const char* prefix) {
            const std::string digits = n.substr(std::string(prefix).size());
            return digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos
                       ? 0
                       : std::stoi(digits);
        };
        if (name.rfind("WorldMap_", 0) == 0) return WorldMapTemplate(index(name, "WorldMap_")) != nullptr;
        const int i = index(name, "SkyBox_");
        return i >= 1 && size_t(i) <= SkyBoxMaterialList.size() && SkyBoxMaterialList[size_t(i - 1)];
    });
}

const qv::Node* WorldManager::WorldMapTemplate(int mapID) {
    if (mapID < 1 || size_t(mapID) > WorldMapList.size()) return nullptr;
    qv::Ref<qv::Node>& slot = WorldMapList[size_t(mapID - 1)];
    if (!slot && LoadWorldMap) slot = LoadWorldMap(mapID);
    return slot.get();
}

void WorldManager::SetWorldMap(int mapID) {
    if (mapID == NowWorldMapID) return;
    const qv::Node* map = WorldMapTemplate(mapID);
    if (!map) {
        qv::LogError("WorldManager: no world map " + std::to_string(mapID) + " (" +
                     std::to_string(WorldMapList.size()) + " maps); the scene keeps map " +
                     std::to_string(NowWorldMapID));
        return;
    }
    if (qv::Node* old = NowWorldMap.get()) qv::Destroy(old);
    NowWorldMapID = mapID;
    qv::Node* copy = scene()->Instantiate(map, node());
    copy->localScale = {1, 1, 1};
    copy->localPosition = {0, 0, 0};
    copy->localRotation = qv::Quat(1, 0, 0, 0);
    NowWorldMap = copy;
}

void WorldManager::SetSkyBox(int SkyBoxID) {
    BasicWorldColor = qv::Color::Clear();
    qv::SkyMaterial* sky = SkyBoxID >= 1 && size_t(SkyBoxID) <= SkyBoxMaterialList.size()
                               ? SkyBoxMaterialList[size_t(SkyBoxID - 1)].get()
                               : nullptr;
    if (sky) qv::SkyMaterial::SetCurrent(sky);
    else
        qv::LogError("WorldManager: no sky for stage type " + std::to_string(SkyBoxID) + " (" +
                     std::to_string(SkyBoxMaterialList.size()) + " skies); the sky stays as it was");
    if (qv::Node* line = DeadLine.get()) line->SetActive(false);
    if (SkyBoxID == 2) {
        WorldColor = ZombieWorldColor;
        if (qv::Node* line = DeadLine.get()) line->SetActive(true);
    } else if (SkyBoxID == 1 || (SkyBoxID >= 3 && SkyBoxID <= 5)) {
        WorldColor = qv::Color::White();
    }
    SkyBoxColor = {0.5f, 0.5f, 0.5f, 1};
    if (qv::SkyMaterial* now = qv::SkyMaterial::Current()) now->SetColor("_Tint", SkyBoxColor);
}

void WorldManager::SwitchOrLearn(qv::Renderer& r) {
    qv::Material& m = r.material;
    if (!DeffuseX) {
        if (m.shader == kDiffuseTint) DeffuseX = m.shader;
    } else if (m.shader == kDiffuse) {
        m.shader = *DeffuseX;
    }
}

namespace {

// The renderers of the active nodes under n (n included), in hierarchy order, by kind: one walk
// instead of one per kind, as the tint runs on every frame of a fade, and type tests that
// remember their answers (a world map has thousands of components).
void CollectRenderers(const qv::Node* n, std::vector<qv::MeshRenderer*>& meshes,
                      std::vector<qv::SpriteRenderer*>& sprites, std::vector<qv::SkinnedMeshRenderer*>& skinned) {
    if (!n->activeInHierarchy()) return;
    for (const auto& c : n->components()) {
        if (auto* m = qv::Node::As<qv::MeshRenderer>(c.get())) meshes.push_back(m);
        else if (auto* s = qv::Node::As<qv::SpriteRenderer>(c.get())) sprites.push_back(s);
        else if (auto* k = qv::Node::As<qv::SkinnedMeshRenderer>(c.get())) skinned.push_back(k);
    }
    for (int i = 0; i < n->childCount(); ++i) CollectRenderers(n->GetChild(i), meshes, sprites, skinned);
}

} // namespace

void WorldManager::ChangeWorldColor() {
    std::vector<qv::MeshRenderer*> meshes;
    std::vector<qv::SpriteRenderer*> sprites;
    std::vector<qv::SkinnedMeshRenderer*> skinned;
    CollectRenderers(node(), meshes, sprites, skinned);
    // 1-3: the scenery under this node.
    for (qv::MeshRenderer* r : meshes) {
        const bool learntBefore = DeffuseX.has_value();
        SwitchOrLearn(*r);
        if (learntBefore && r->material.shader == kParticle)
            r->material.SetColor("_TintColor",
                                 {WorldColor.r * 0.5f, WorldColor.g * 0.5f, WorldColor.b * 0.5f, WorldColor.a * 0.5f});
        r->material.color = WorldColor;
    }
    for (qv::SpriteRenderer* r : sprites) r->SetColor(WorldColor);
    for (qv::SkinnedMeshRenderer* r : skinned) {
        SwitchOrLearn(*r);
        r->material.color = WorldColor;
    }

    _GameManager* gm = _GameManager::_inst;
    if (!gm) return;
    // 4: the player's bow, arrow and scope.
    if (Player* p = gm->player.get()) {
        for (qv::MeshRenderer* r : p->node()->GetComponentsInChildren<qv::MeshRenderer>()) {
            SwitchOrLearn(*r);
            r->material.color = WorldColor;
        }
        for (qv::SkinnedMeshRenderer* r : p->node()->GetComponentsInChildren<qv::SkinnedMeshRenderer>()) {
            SwitchOrLearn(*r);
            r->material.color = WorldColor;
        }
    }
    // 5: the targets; a part named "Red" keeps its own grey and shading.
    if (qv::Node* targets = gm->TargetParent.get()) {
        for (qv::MeshRenderer* r : targets->GetComponentsInChildren<qv::MeshRenderer>()) {
            if (r->node()->name == "Red") {
                r->material.color = kRedPartColor;
                continue;
            }
            SwitchOrLearn(*r);
            r->material.color = WorldColor;
        }
    }
}

void WorldManager::BuildAhead() {
    // Not in the first frame: a run of one frame (how a launch is timed) waits for no reader.
    if (!BuildWorldMapAhead || ++updates_ < 2) return;
    aheadOver_.resize(WorldMapList.size());
    auto wanted = [this](int m) {
        return m >= 1 && size_t(m) <= WorldMapList.size() && !WorldMapList[size_t(m - 1)] && !aheadOver_[size_t(m - 1)];
    };
    // The chosen stage's map, else the one after the map in use: the campaign walks them in order.
    const _GameManager* gm = _GameManager::_inst;
    int m = gm ? gm->NowStageData.StageMap : 0;
    if (!wanted(m)) m = NowWorldMapID + 1;
    if (!wanted(m)) return;
    // About a quarter of a millisecond a frame: the largest map is ready within two seconds.
    // Before the first stage (the title, whose frames do nothing else) four times that, so the
    // first map is ready by the time a quick tap starts it.
    constexpr long kSlice = 100;
    const long slice = gm && !gm->OnceGameStart ? 4 * kSlice : kSlice;
    if (!BuildWorldMapAhead(m, slice)) return;
    aheadOver_[size_t(m - 1)] = true;
    WorldMapTemplate(m);
}

void WorldManager::Update() {
    BuildAhead();
    _GameManager* gm = _GameManager::_inst;
    // 1. Map 1's sky props: gone on zombie hunts.
    if (qv::Node* map = NowWorldMap.get(); map && gm && gm->NowStageData.StageMap == 1) {
        const float s = gm->NowStageData.StageType == 2 ? 0.0f : 1.0f;
        for (const char* path : kMap1Props)
            if (qv::Node* prop = map->Find(path)) prop->localScale = {s, s, s};
    }
    // 2. Re-tint when the wanted colour has moved from the applied one.
    if (DistanceSquared(WorldColor, BasicWorldColor) >= 1e-10f) {
        ChangeWorldColor();
        BasicWorldColor = WorldColor;
    }
    // 3. The fade runs only after a cleared hunt, and not while the stage clock is held.
    if (UIPVEFightPanel::_inst && UIPVEFightPanel::_inst->TimePause) return;
    if (!gm || gm->_GameZombieState != GameZombieState::Clear) return;
    // 4. Towards grey 0.4 and a full-bright sky; the new tint is applied by step 2 next frame.
    const float dt = qv::Time::deltaTime();
    WorldColor = {MoveTowards(WorldColor.r, 0.4f, 0.2f * dt), MoveTowards(WorldColor.g, 0.4f, 0.2f * dt),
                  MoveTowards(WorldColor.b, 0.4f, 0.2f * dt), 1};
    SkyBoxColor = {MoveTowards(SkyBoxColor.r, 1.0f, 0.5f * dt), MoveTowards(SkyBoxColor.g, 1.0f, 0.5f * dt),
                   MoveTowards(SkyBoxColor.b, 1.0f, 0.5f * dt), 1};
    if (qv::SkyMaterial* sky = qv::SkyMaterial::Current()) sky->SetColor("_Tint", SkyBoxColor);
}
