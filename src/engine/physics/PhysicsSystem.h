#pragma once
// The bridge from the scene's collider and rigid-body components to a PhysicsWorld.
//
//   PhysicsSystem& physics = PhysicsSystem::Install(scene);   // once; the scene owns it
//
// Each fixed step of the scene it:
//   1. walks the active nodes and brings the world up to date: shapes and bodies are created for
//      new components, switched on or off with their component and node, re-laid when their
//      authored sizes change, moved to their nodes' world poses (kinematic bodies are swept);
//      shapes of destroyed components and bodies of destroyed or inactive nodes are removed;
//   2. steps the world;
//   3. writes the poses and velocities of dynamic bodies back to their nodes;
//   4. delivers the step's events: contact-begin to the enabled components of the node that has
//      the rigid body, trigger-stay to those of the trigger's node. A node or component destroyed
//      or switched off by an earlier handler of the same step is skipped.
//
// A collider belongs to the body of the nearest Rigidbody at or above its node (the node's own,
// else its parent's, ...), or to none: then it is a static shape that follows its node without a
// sweep. Mesh colliders take the node's MeshFilter: a primitive is built from the same triangles
// the renderer draws; authored triangles are used as they are. Only the sync is incremental:
// nothing is rebuilt in a step unless its component changed.
#include <memory>

#include "physics/PhysicsWorld.h"

namespace qv {

class Node;
class Scene;

class PhysicsSystem {
public:
    // Creates the scene's physics and makes it the scene's fixed step; a second call returns the
    // one already installed. It lives until the scene is destroyed (or its fixedStep replaced).
    static PhysicsSystem& Install(Scene& scene);
    // The scene's physics, or null when none is installed.
    static PhysicsSystem* Of(const Scene& scene);

    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // One fixed step: sync, simulate, write back, deliver (the order above).
    void Step(float dt);
    // Phase 1 alone, for tests and tools that look at the world between steps.
    void Sync();

    // The collision trees of the mesh colliders under root that will collide as triangles (not
    // under a moving rigid body), built on a worker: for a template about to be copied into the
    // scene, so that the copies' first step finds them built (PhysicsWorld::BuildTreesAhead).
    static void BuildTreesAhead(const Node& root);

    PhysicsWorld& World() { return world_; }
    size_t ShapeCount() const; // shapes in the world, switched off ones included
    size_t BodyCount() const;

    struct Impl;

private:
    Scene& scene_;
    PhysicsWorld world_;
    std::unique_ptr<Impl> impl_;
};

} // namespace qv
