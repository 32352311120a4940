#pragma once
// Rigid-body physics behind plain handles. Shapes and bodies are described by value and placed
// with their owning node's world pose; the scene's collider and rigid-body components map onto
// these calls one to one. No physics library type appears here.
//
// Contract (one call of Step):
//   - contact-begin once when two shapes start touching, again only after they separated; only
//     where at least one side belongs to a rigid body and neither shape is a trigger;
//   - a kinematic body moved by SetBodyPose is swept from its pose at the previous step to the
//     new one: every shape it meets on the way is reported, nearest first, so a fast arrow never
//     passes through a thin board;
//   - trigger-stay every step while a trigger overlaps another shape;
//   - a disabled shape takes part in nothing.
//   Events() holds the events of the last step until the next Step.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct ShapeId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const ShapeId&) const = default;
};

struct BodyId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const BodyId&) const = default;
};

// Sizes are in the node's local space; the node's world scale applies on top (a sphere takes the
// largest axis scale, a capsule its axis scale for the height and the larger other one for the radius).
struct ShapeDesc {
    enum Kind { Sphere, Box, Capsule, Mesh } kind = Sphere;
    glm::vec3 center{0};
    float radius = 0.5f;             // sphere, capsule
    glm::vec3 size{1};               // box: full edge lengths
    float height = 2;                // capsule: total length, caps included
    int direction = 1;               // capsule axis: 0 X, 1 Y, 2 Z
    std::vector<glm::vec3> vertices; // mesh: static and kinematic meshes collide as triangles,
    std::vector<uint32_t> indices;   //       meshes on dynamic bodies as their convex hull
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;        // 0..31
    void* user = nullptr; // handed back in events (the owning node)
    std::string name;     // names the shape in diagnostics only
};

struct BodyDesc {
    float mass = 1;
    float drag = 0;            // each step the speed loses the fraction drag × dt (at most all of it)
    float angularDrag = 0.05f; // likewise for the spin
    bool useGravity = true;
    bool isKinematic = false; // moved only by SetBodyPose, swept between steps
    void* user = nullptr;     // handed back in events (the node with the rigid body)
};

struct Pose {
    glm::vec3 position{0};
    glm::quat rotation = glm::identity<glm::quat>();
};

struct PhysicsEvent {
    enum Kind { ContactBegin, TriggerStay } kind = ContactBegin;
    // ContactBegin: one event per side that belongs to a rigid body; self is that side.
    // TriggerStay: self is the trigger; selfUser is its body's user, or the trigger shape's own
    // user when the trigger belongs to no body.
    void* selfUser = nullptr;
    void* otherUser = nullptr;     // the other shape's user
    void* selfShapeUser = nullptr; // the user of self's shape that touched
    int otherLayer = 0;
    std::vector<glm::vec3> points; // world space, on the other shape's surface (at most 4)
    float distanceAlongSweep = 0;  // how far the self body had travelled this step; events are
                                   // ordered by it for each body, so nearest comes first
    BodyId selfBody, otherBody;    // otherBody is invalid when the other shape has no body
    ShapeId selfShape, otherShape;
    bool removed = false; // a shape or body of this event was removed after the step;
                          // its users are then null and must not be used
};

enum class ForceMode { Force, Impulse, VelocityChange };

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a shape placed with its node's world pose. With a body, the shape belongs to it and
    // keeps its offset from the body's pose. Returns an invalid id (and logs why) for a mesh that
    // cannot be built or a pose that is not finite.
    ShapeId AddShape(const ShapeDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                     const glm::vec3& scale, BodyId body = {});
    void RemoveShape(ShapeId id);                   // safe at any time, also between Step and event delivery
    void SetShapeEnabled(ShapeId id, bool enabled); // off: takes part in nothing; on again: touches begin anew
    // New world pose of the shape's node. A static shape moves at once (no sweep); a shape of a
    // body keeps the new offset from that body's pose (so set the body's pose first). A changed
    // scale takes effect at the next Step.
    void SetShapePose(ShapeId id, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
    void SetShapeLayer(ShapeId id, int layer);

    BodyId AddBody(const BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation);
    void RemoveBody(BodyId id); // its shapes stay, as static shapes where they are
    // Dynamic: moves the body there at once. Kinematic: the target for the next Step, swept from
    // the pose of the last Step unless teleport is set.
    void SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation, bool teleport = false);
    Pose GetBodyPose(BodyId id) const;               // the node's pose; dynamic bodies move in Step
    glm::vec3 GetVelocity(BodyId id) const;          // kinematic: last step's travel / dt
    void SetVelocity(BodyId id, const glm::vec3& v); // ignored for kinematic bodies
    glm::vec3 GetAngularVelocity(BodyId id) const;   // radians per second
    void SetAngularVelocity(BodyId id, const glm::vec3& w);
    void AddForce(BodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force); // Force lasts one Step
    // Pushes a dynamic body away from center with an impulse of force × (1 − distance / radius);
    // nothing beyond radius. For scattering the pieces of a shattered object.
    void AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius);

    // Whether shapes on these layers meet at all (contacts, sweeps, triggers). All pairs do by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // One fixed step: apply pending sizes and poses; simulate; sweep kinematic bodies; test
    // triggers; collect the events of this step.
    void Step(float dt = 0.02f);
    const std::vector<PhysicsEvent>& Events() const;

    bool IsAlive(ShapeId id) const;
    bool IsAlive(BodyId id) const;

    // Builds the collision trees of these triangle meshes on a worker, for shapes yet to be added
    // (the copies of a template about to be placed); a shape that needs one still being built
    // waits for it. The trees are the ones a shape would build, and are kept for the process
    // with those the shapes build, so the copies of one mesh build it once.
    static void BuildTreesAhead(std::vector<ShapeDesc> meshes);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace qv
