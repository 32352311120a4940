// The scene's physics: collider and rigid-body components take part from the first fixed step.
#include "../SceneBuilders.h"
#include "physics/PhysicsSystem.h"

namespace qv::app {
Part BuildPhysics(Scene& scene, const Options&, std::string&) {
    PhysicsSystem::Install(scene);
    return Teardown{};
}
} // namespace qv::app
