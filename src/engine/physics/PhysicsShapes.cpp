// Building collision shapes from descriptions, and placing them in the world.
#include "physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <unordered_map>

#include "core/Hash.h"

namespace qv {

namespace {

// A zero scale (a sphere that swells from nothing) would give Bullet degenerate shapes.
constexpr float kMinSize = 1e-4f;

float AtLeast(float v) { return std::max(std::fabs(v), kMinSize); }

glm::vec3 SafeScale(const glm::vec3& s) {
    auto one = [](float v) { return std::fabs(v) < kMinSize ? std::copysign(kMinSize, v) : v; };
    return {one(s.x), one(s.y), one(s.z)};
}

std::unique_ptr<btConvexHullShape> BuildHull(const PhysicsMeshData& mesh, const glm::vec3& scale) {
    auto hull =
        std::make_unique<btConvexHullShape>(&mesh.vertices[0].x, int(mesh.vertices.size()), int(sizeof(glm::vec3)));
    hull->optimizeConvexHull();
    // Shatter pieces are small; the default margin would visibly inflate them.
    hull->setMargin(0.01f);
    hull->setLocalScaling(ToBt(SafeScale(scale)));
    return hull;
}

} // namespace

bool PhysicsWorld::Impl::IsKinematicShape(const ShapeRec& s) const {
    return s.body >= 0 && bodies[s.body].desc.isKinematic;
}

bool PhysicsWorld::Impl::IsDynamicChild(const ShapeRec& s) const {
    return s.body >= 0 && !bodies[s.body].desc.isKinematic && !s.desc.isTrigger;
}

bool PhysicsWorld::Impl::BuildShape(ShapeRec& s, uint32_t slot) {
    const ShapeDesc& d = s.desc;
    const glm::vec3 scale = s.scale;
    const glm::vec3 a = glm::abs(scale);
    std::unique_ptr<btCollisionShape> built;
    s.sweepHull.reset();
    switch (d.kind) {
    case ShapeDesc::Sphere:
        built = std::make_unique<btSphereShape>(AtLeast(d.radius * std::max({a.x, a.y, a.z})));
        break;
    case ShapeDesc::Box: {
        const glm::vec3 half = 0.5f * glm::abs(d.size) * a;
        built = std::make_unique<btBoxShape>(btVector3(AtLeast(half.x), AtLeast(half.y), AtLeast(half.z)));
        break;
    }
    case ShapeDesc::Capsule: {
        const int axis = (d.direction >= 0 && d.direction <= 2) ? d.direction : 1;
        const float radiusScale = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        const float r = AtLeast(d.radius * radiusScale);
        const float h = std::max(d.height * a[axis] - 2 * r, 0.f);
        if (axis == 0) built = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 2) built = std::make_unique<btCapsuleShapeZ>(r, h);
        else built = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ShapeDesc::Mesh: {
        if (IsDynamicChild(s)) {
            built = BuildHull(*s.mesh, scale);
            break;
        }
        if (!s.mesh->bvh) TreeFor(s);
        built = std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->bvh.get(), ToBt(SafeScale(scale)));
        // A triangle mesh cannot be swept; a kinematic mesh sweeps as its hull.
        if (IsKinematicShape(s) && !d.isTrigger) s.sweepHull = BuildHull(*s.mesh, scale);
        break;
    }
    }
    built->setUserIndex(int(slot));
    s.shape = std::move(built);
    s.builtScale = scale;
    s.dirty = false;
    return true;
}

namespace {

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
uint64_t HashOf(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices) {
    const uint64_t h = Fnv1a(kFnvOffset, vertices.data(), vertices.size() * sizeof(glm::vec3));
    return Fnv1a(h, indices.data(), indices.size() * sizeof(uint32_t));
}

void BuildTree(PhysicsMeshData& m) {
    btIndexedMesh part;
    part.m_numTriangles = int(m.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
    part.m_triangleIndexStride = 3 * int(sizeof(uint32_t));
    part.m_numVertices = int(m.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
    part.m_vertexStride = int(sizeof(glm::vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m.array = std::make_unique<btTriangleIndexVertexArray>();
    m.array->addIndexedMesh(part, PHY_INTEGER);
    m.bvh = std::make_unique<btBvhTriangleMeshShape>(m.array.get(), true, true);
}

// Static and kinematic triangle meshes with their trees, by a hash of their triangles, for the
// process: the copies of one target, in this stage or the next, share one tree instead of each
// building it (the tree is unscaled; each shape's scale wraps it, and no world changes it). A
// tree built ahead is here as its worker's future, taken when a shape needs it. Up to kMaxTrees.
struct TreeStore {
    static constexpr size_t kMaxTrees = 256;
    std::mutex mutex;
    std::unordered_multimap<uint64_t, std::shared_future<std::shared_ptr<PhysicsMeshData>>> trees;
    std::vector<std::future<void>> workers; // waited for when the process ends
};
TreeStore& Trees() {
    static TreeStore store;
    return store;
}

} // namespace

void PhysicsWorld::Impl::TreeFor(ShapeRec& s) {
    PhysicsMeshData& mine = *s.mesh;
    const uint64_t h = HashOf(mine.vertices, mine.indices);
    TreeStore& store = Trees();
    std::vector<std::shared_future<std::shared_ptr<PhysicsMeshData>>> candidates;
    {
        const std::lock_guard lock(store.mutex);
        for (auto [it, end] = store.trees.equal_range(h); it != end; ++it) candidates.push_back(it->second);
    }
    // Bit for bit the same triangles give the same tree, so which shape or worker built it does
    // not matter; one still being built is waited for.
    for (auto& c : candidates)
        if (const auto& kept = c.get();
            SameBytes(kept->vertices, mine.vertices) && SameBytes(kept->indices, mine.indices)) {
            s.mesh = kept;
            return;
        }
    BuildTree(mine);
    const std::lock_guard lock(store.mutex);
    if (store.trees.size() >= TreeStore::kMaxTrees) return;
    std::promise<std::shared_ptr<PhysicsMeshData>> done;
    done.set_value(s.mesh);
    store.trees.emplace(h, done.get_future().share());
}

void PhysicsWorld::BuildTreesAhead(std::vector<ShapeDesc> meshes) {
    TreeStore& store = Trees();
    std::vector<std::pair<std::shared_ptr<PhysicsMeshData>, std::promise<std::shared_ptr<PhysicsMeshData>>>> work;
    {
        const std::lock_guard lock(store.mutex);
        for (ShapeDesc& d : meshes) {
            if (d.kind != ShapeDesc::Mesh || !MeshProblem(d).empty()) continue;
            const uint64_t h = HashOf(d.vertices, d.indices);
            // A hash already kept is left alone (even another mesh's, which its step then builds).
            if (store.trees.count(h) || store.trees.size() >= TreeStore::kMaxTrees) continue;
            auto m = std::make_shared<PhysicsMeshData>();
            m->vertices = std::move(d.vertices);
            m->indices = std::move(d.indices);
            work.emplace_back(std::move(m), std::promise<std::shared_ptr<PhysicsMeshData>>());
            store.trees.emplace(h, work.back().second.get_future().share());
        }
    }
    if (work.empty()) return;
    // One promise a tree, so a step that needs one waits for that one only.
    auto worker = std::async(std::launch::async, [work = std::move(work)]() mutable {
        for (auto& [m, promise] : work) {
            BuildTree(*m);
            promise.set_value(m);
        }
    });
    const std::lock_guard lock(store.mutex);
    std::erase_if(store.workers,
                  [](auto& w) { return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    store.workers.push_back(std::move(worker));
}

btTransform PhysicsWorld::Impl::BodyNodePose(const BodyRec& b) const {
    if (b.desc.isKinematic) return b.target;
    btTransform com(btQuaternion::getIdentity(), b.comOffset);
    return b.rigid->getWorldTransform() * com.inverse();
}

namespace {
btTransform CenterOffset(const ShapeRec& s) {
    return btTransform(btQuaternion::getIdentity(), ToBt(s.desc.center * s.builtScale));
}
} // namespace

btTransform PhysicsWorld::Impl::ObjectTransform(const ShapeRec& s) const {
    if (s.body < 0) return s.world * CenterOffset(s);
    return BodyNodePose(bodies[s.body]) * s.local * CenterOffset(s);
}

void PhysicsWorld::Impl::CreateObject(ShapeRec& s, uint32_t slot) {
    if (IsDynamicChild(s)) {
        s.object.reset();
        return;
    }
    if (IsKinematicShape(s) && !s.desc.isTrigger) {
        // Its own kinematic body, so that Bullet derives a velocity from its moves and pushes
        // dynamic bodies with it.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        s.object = std::move(rb);
    } else {
        s.object = std::make_unique<btCollisionObject>();
        if (s.desc.isTrigger)
            s.object->setCollisionFlags(s.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    // A shape without a body moves only when its node is placed anew, and is then updated at
    // once: asleep, the step's bound refresh passes it by.
    if (s.body < 0) s.object->setActivationState(ISLAND_SLEEPING);
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserIndex(kTagShape);
    s.object->setUserIndex2(int(slot));
    const btTransform t = ObjectTransform(s);
    s.object->setWorldTransform(t);
    s.object->setInterpolationWorldTransform(t);
}

void PhysicsWorld::Impl::AddToWorld(ShapeRec& s) {
    if (s.inWorld || !s.object || !s.desc.enabled) return;
    const int all = btBroadphaseProxy::AllFilter;
    if (auto* rb = btRigidBody::upcast(s.object.get())) world.addRigidBody(rb, all, all);
    else world.addCollisionObject(s.object.get(), all, all);
    s.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(ShapeRec& s) {
    if (!s.inWorld) return;
    world.removeCollisionObject(s.object.get());
    s.inWorld = false;
}

void PhysicsWorld::Impl::RebuildCompound(BodyRec& b) {
    // Keep the node where it is while the centre of mass moves with the new set of children.
    const btTransform nodePose = BodyNodePose(b);
    world.removeRigidBody(b.rigid.get());

    std::vector<uint32_t> children;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    b.layerMask = 0;
    for (uint32_t slot : b.shapes) {
        ShapeRec& s = shapes[slot];
        if (!s.desc.enabled || s.desc.isTrigger || !s.shape) continue;
        children.push_back(slot);
        btVector3 mn, mx;
        s.shape->getAabb(s.local * CenterOffset(s), mn, mx);
        lo.setMin(mn);
        hi.setMax(mx);
        b.layerMask |= 1u << (s.desc.layer & 31);
    }
    b.comOffset = children.empty() ? btVector3(0, 0, 0) : (lo + hi) * 0.5f;
    const btTransform toCom(btQuaternion::getIdentity(), -b.comOffset);

    auto compound = std::make_unique<btCompoundShape>(true, int(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        ShapeRec& s = shapes[children[i]];
        compound->addChildShape(toCom * s.local * CenterOffset(s), s.shape.get());
        s.childIndex = int(i);
    }
    btVector3 inertia(0, 0, 0);
    if (!children.empty()) compound->calculateLocalInertia(b.desc.mass, inertia);
    b.rigid->setCollisionShape(compound.get());
    b.rigid->setMassProps(b.desc.mass, inertia);
    b.rigid->updateInertiaTensor();
    const btTransform bodyPose = nodePose * toCom.inverse();
    b.rigid->setWorldTransform(bodyPose);
    b.rigid->setInterpolationWorldTransform(bodyPose);
    b.compound = std::move(compound);
    b.children = std::move(children);
    world.addRigidBody(b.rigid.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    if (!b.desc.useGravity) b.rigid->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::ApplyDamping(float dt) {
    // Bullet scales velocity by (1 − damping)^dt each step; the engine's drag takes the fraction
    // drag × dt off each step, so damping = 1 − (1 − drag·dt)^(1/dt).
    auto damping = [dt](float drag) {
        const float keep = 1 - std::max(drag, 0.f) * dt;
        return keep <= 0 ? 1.f : std::clamp(1 - std::pow(keep, 1 / dt), 0.f, 1.f);
    };
    for (BodyRec& b : bodies)
        if (b.alive && b.rigid) b.rigid->setDamping(damping(b.desc.drag), damping(b.desc.angularDrag));
}

} // namespace qv
