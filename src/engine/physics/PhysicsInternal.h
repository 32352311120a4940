#pragma once
// Inside of PhysicsWorld; only the physics .cpp files include this (it pulls in Bullet).
//
// How shapes map onto collision objects, so that every world object stands for one of our shapes
// (or one dynamic body whose compound children are all convex and so known by child index):
//   shape without body          -> static btCollisionObject
//   shape of a kinematic body   -> its own kinematic btRigidBody, placed at body pose × offset
//   shape of a dynamic body     -> a child of the body's btCompoundShape
//   trigger of any body         -> its own btCollisionObject following the body, no response
// Bullet only simulates pairs with a dynamic body in them; kinematic and trigger contacts come
// from our own queries (sweeps and contact tests) after the step.
#include "physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace qv {

// Touch distances: a pair begins when its closest points come within kBeginDistance and stays
// touching while within kKeepDistance, so resting contacts that jitter never begin twice.
constexpr float kBeginDistance = 0.002f;
constexpr float kKeepDistance = 0.02f;
constexpr size_t kMaxEventPoints = 4;

// Tags in btCollisionObject::userIndex; userIndex2 holds the slot.
enum ObjectTag : int { kTagShape = 1, kTagDynamicBody = 2 };

std::string MeshProblem(const ShapeDesc& d); // why a mesh cannot be built; empty when it can

struct PhysicsMeshData {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh; // unscaled; scaled views wrap it
};

struct ShapeRec {
    bool alive = false;
    uint32_t generation = 0;
    ShapeDesc desc;                        // mesh data moved out into mesh
    std::shared_ptr<PhysicsMeshData> mesh; // with its tree, shared by shapes of the same triangles
    glm::vec3 scale{1};
    glm::vec3 builtScale{1};
    btTransform world; // the node's world pose (no scale)
    btTransform local; // offset from the body's node pose, when in a body
    int body = -1;
    std::unique_ptr<btCollisionShape> shape;   // the built shape; userIndex = slot
    std::unique_ptr<btConvexShape> sweepHull;  // kinematic meshes sweep as their hull
    std::unique_ptr<btCollisionObject> object; // own object (not for dynamic-body children)
    bool inWorld = false;
    bool dirty = false;  // scale changed: rebuild at the next step
    int childIndex = -1; // in its dynamic body's compound
};

struct BodyRec {
    bool alive = false;
    uint32_t generation = 0;
    BodyDesc desc;
    std::vector<uint32_t> shapes;       // every shape of the body, triggers included
    std::vector<uint32_t> children;     // dynamic: compound child index -> shape slot
    std::unique_ptr<btRigidBody> rigid; // dynamic only
    std::unique_ptr<btCompoundShape> compound;
    btVector3 comOffset{0, 0, 0}; // dynamic: centre of mass in the node's frame
    uint32_t layerMask = 0;       // dynamic: layers of its children
    btTransform target;           // kinematic: pose for the next step
    btTransform previous;         // kinematic: pose at the last step
    bool teleport = true;         // kinematic: next step jumps instead of sweeping
    btVector3 kinematicVelocity{0, 0, 0};
    btVector3 kinematicAngular{0, 0, 0};
};

// One pair of shapes found touching in this step.
struct Touch {
    uint32_t a = 0, b = 0; // shape slots, a is the side whose query found it
    float distance = 0;    // closest distance (negative: penetration)
    float along = 0;       // distance along a's sweep
    bool holds = true;     // seen where the step ends: keeps a touching pair touching. Hits
                           // on the way or at the sweep's start only begin pairs, so an
                           // arrow pulled out of a board has separated from it.
    std::vector<glm::vec3> pointsOnA, pointsOnB;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // --- Bullet ---
    // Pools for a few hundred touching pairs: the default ones (4,096 each, several MB) are written
    // through when made, a few ms of every start, and a full pool falls back to the heap.
    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{Pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    // --- records ---
    std::vector<ShapeRec> shapes;
    std::vector<BodyRec> bodies;
    std::vector<uint32_t> freeShapes, freeBodies;
    std::array<uint32_t, 32> layerRows;  // bit b of row a: layers a and b meet
    std::unordered_set<uint64_t> active; // touching pairs (low slot << 32 | high slot)
    std::vector<PhysicsEvent> events;
    float lastDt = -1;

    ShapeRec* Shape(ShapeId id);
    const ShapeRec* Shape(ShapeId id) const;
    BodyRec* Body(BodyId id);
    const BodyRec* Body(BodyId id) const;
    ShapeId IdOf(uint32_t slot) const { return {slot, shapes[slot].generation}; }
    BodyId BodyIdOf(int slot) const;
    bool IsKinematicShape(const ShapeRec& s) const;
    bool IsDynamicChild(const ShapeRec& s) const;
    bool Meet(int layerA, int layerB) const { return (layerRows[layerA & 31] >> (layerB & 31)) & 1u; }
    // Whether two shapes may touch at all: both enabled, not of one body, layers meet.
    bool MayMeet(const ShapeRec& a, const ShapeRec& b) const;

    // --- shapes (PhysicsShapes.cpp) ---
    bool BuildShape(ShapeRec& s, uint32_t slot);   // (re)builds s.shape (and sweepHull) for s.scale
    void TreeFor(ShapeRec& s);                     // s.mesh with its tree: a kept one, else built (PhysicsShapes.cpp)
    void CreateObject(ShapeRec& s, uint32_t slot); // the own object, for shapes that have one
    void AddToWorld(ShapeRec& s);
    void RemoveFromWorld(ShapeRec& s);
    void RebuildCompound(BodyRec& b);                     // children from the enabled solid shapes
    btTransform ObjectTransform(const ShapeRec& s) const; // where its own object belongs now
    btTransform BodyNodePose(const BodyRec& b) const;
    void ApplyDamping(float dt);

    // --- queries (PhysicsQueries.cpp) ---
    // Which shape a query or manifold side stands for; -1 when none.
    int SlotOf(const btCollisionObject* o, int childIndex) const;
    int SlotOfWrapper(const btCollisionObjectWrapper* w) const;
    // Shapes touching obj (standing for slot) where it is now; triggers only when asked.
    void ContactTest(uint32_t slot, btCollisionObject& obj, bool includeTriggers, std::vector<Touch>& out);
    void SweepKinematic(uint32_t slot, const btTransform& from, const btTransform& to, std::vector<Touch>& out);
    void CollectKinematic(std::vector<Touch>& out);
    void CollectManifolds(std::vector<Touch>& out);
    void CollectTriggers();

    // --- events ---
    void ForgetPairs(uint32_t slot);
    void MarkEventsRemoved(ShapeId shape, BodyId body);
    void EmitBegins(std::vector<Touch>& touches);
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a); }

} // namespace qv
