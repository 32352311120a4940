#pragma once
// The catalogue part of the scene, shared by the game's scene builder, the parse and check
// tools, the tests and the benchmark.
#include <string>

#include "assets/Assets.h"
#include "scene/Scene.h"

class DataManager;

namespace qv::app {

// Fills DataManager's asset lists from the catalogue: templates named "Target_*" and
// "ChipsFor*", the templates of prefabs/effects/ and prefabs/equipment/, every clip, and the
// sprites of sprites/icons/ (equipment icons) and sprites/target_icons/. Templates are loaded
// into `scene`; one whose file has no tree is logged and left out.
void FillAssetLists(DataManager& dm, Assets& assets, Scene& scene);
// The same lists as FillAssetLists, the templates loaded into `scene` when a lookup first asks
// for one (by its file name) rather than all at once: what the game's own scene uses.
void LoadAssetListsOnUse(DataManager& dm, Scene& scene);

// A scene that is never begun, holding a "DataManager" node (ConfigureManager with the
// content's tunables, DataManager with its asset lists) and a "TargetParent" node. Copies made
// in it run no hooks, so a layout can be built and inspected without a match around it.
class LayoutScratch {
public:
    explicit LayoutScratch(Assets& assets);
    Scene scene;
    DataManager* dm = nullptr;
    Node* targetParent = nullptr;
    bool tunablesOk = false; // the tunables loaded without problems (they are logged)
};

} // namespace qv::app
