#pragma once
// The scene's node tree as JSON, for the headless runner's --dump and for tests:
//   {"name": "<root>", "active": true, "children": [{"name": ..., "active": ..., "children": [...]}]}
// Nodes without children have no "children" key. With components, each node also lists
// "components": [{"type", "enabled", fields...}] (references as paths from the scene root).
#include <string>

#include "assets/JsonFields.h"

namespace qv {

class Node;
class Scene;

struct DumpOptions {
    bool components = false;
    bool pose = false; // local position, rotation (Euler degrees) and scale
    bool layers = false;
};

Json DumpNode(const Node* node, const DumpOptions& options = {});
Json DumpScene(const Scene& scene, const DumpOptions& options = {});
// DumpScene as indented text.
std::string DumpSceneText(const Scene& scene, const DumpOptions& options = {});

} // namespace qv
