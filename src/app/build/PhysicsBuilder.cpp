// The scene's physics: collider and rigid-body components take part from the first fixed step.
#include "../SceneBuilders.h"
#include "physics/PhysicsSystem.h"

namespace qv::app {
namespace {
bool BuildPhysics(Scene& scene, const Options&, std::string&) {
    PhysicsSystem::Install(scene);
    return true;
}
const bool registered = AddSceneBuilder(5, "physics", BuildPhysics);
} // namespace
} // namespace qv::app
