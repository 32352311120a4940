#pragma once
// Dresses the scene for the stage being played: the stage's world map (a copy of its template
// under this node), the sky of its stage type and one world colour that tints the scenery, its
// sprites, the player's bow and the targets. Zombie hunts get a dark blue tint, the dead line and,
// on map 1, hidden sky props; once the hunt is cleared the tint fades to grey and the sky
// brightens.
//
// Shading names the tint knows: "Lit/Diffuse" (plain, switched to the tintable one once it has
// been met), "Lit/DiffuseTint" (tintable), "Particle/AlphaBlend" (tinted through "_TintColor"
// with half the world colour).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/SkyMaterial.h"
#include "scene/Node.h"

namespace qv {
class Renderer;
}

class WorldManager : public qv::Component {
    QV_COMPONENT(WorldManager)
public:
    static WorldManager* _inst;
    qv::Ref<qv::Node> DeadLine;                               // shown on zombie hunts only
    qv::Color WorldColor{1, 1, 1, 1};                         // the tint the world should have
    qv::Color BasicWorldColor{0, 0, 0, 0};                    // the tint last applied
    std::vector<qv::Ref<qv::SkyMaterial>> SkyBoxMaterialList; // entry t - 1 serves stage type t
    std::vector<qv::Ref<qv::Node>> WorldMapList;              // templates; entry m - 1 is map m
    // Reads map m's template when an entry of WorldMapList is still empty: the maps are large
    // and a session plays few of them, so they are read on first use.
    std::function<qv::Node*(int mapID)> LoadWorldMap;
    // Builds a slice of map m's template ahead of its use, about `budget` nodes' and components'
    // worth; true once nothing is left to build (LoadWorldMap then answers at once). The largest
    // map takes tens of milliseconds to build, too long for the frame that starts its stage.
    std::function<bool(int mapID, long budget)> BuildWorldMapAhead;
    qv::Ref<qv::Node> NowWorldMap;     // absent before the first stage
    int NowWorldMapID = 0;             // 0 before the first stage
    qv::Color SkyBoxColor{1, 1, 1, 1}; // the sky's "_Tint"

    static constexpr qv::Color ZombieWorldColor{48 / 255.0f, 72 / 255.0f, 118 / 255.0f, 1};

    void Awake() override;
    void OnDestroy() override;
    void Update()
        override; // the next map built ahead, map 1's sky props, the re-tint on change, the fade after a cleared hunt
    void Fields(qv::FieldVisitor& v) override; // the authored fields

    // Puts map mapID into the scene; the same number as now keeps the map that is there. A number
    // with no template is logged and changes nothing.
    // Why a stage cannot be dressed (its map has no world map, its type no sky); empty when it
    // can. hasTemplate answers for a template name such as "WorldMap_3" or "SkyBox_2".
    static std::string MissingWorld(int stageMap, int stageType,
                                    const std::function<bool(const std::string&)>& hasTemplate);
    // The same against the maps and skies this scene was given; a map not read yet is read now,
    // since the stage that asks is about to need it.
    std::string MissingWorld(int stageMap, int stageType);
    void SetWorldMap(int mapID);
    // The sky of stage type SkyBoxID, the world tint (re-applied on the next frame) and the dead line.
    void SetSkyBox(int SkyBoxID);
    // Applies WorldColor to the scenery, the player and the targets.
    void ChangeWorldColor();

private:
    void SwitchOrLearn(qv::Renderer& r);
    // Map mapID's template, read on first use; null when it has none.
    const qv::Node* WorldMapTemplate(int mapID);
    void BuildAhead();
    std::vector<bool> aheadOver_; // maps whose build ahead is over (built, or they have none)
    long long updates_ = 0;
    std::optional<std::string> DeffuseX; // the tintable shading, once met
};
