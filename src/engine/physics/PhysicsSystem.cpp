// PhysicsSystem: the scene walk that keeps the world in step with the components, and the
// delivery of the world's events to the components.
#include "physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "components/Rigidbody.h"
#include "core/Log.h"
#include "physics/PrimitiveTriangles.h"
#include "scene/Scene.h"

namespace qv {

namespace {

// Scenes with physics installed; each system removes itself when it goes.
std::unordered_map<const Scene*, PhysicsSystem*>& Installed() {
    static std::unordered_map<const Scene*, PhysicsSystem*> m;
    return m;
}

std::string PathOf(const Node* n) {
    std::string path = n->name;
    for (const Node* p = n->parent(); p && p->parent(); p = p->parent()) path = p->name + "/" + path;
    return path;
}

// A node's world pose, computed on demand from its parent's along the walk, so nodes without
// physics components cost nothing and no node walks its ancestors again.
struct NodeFrame {
    const NodeFrame* parent = nullptr;
    const Node* node = nullptr;
    mutable bool done = false;
    mutable Mat4 matrix{1};
    mutable Quat rotation{1, 0, 0, 0};
    mutable Vec3 scale{1};

    void Ensure() const {
        if (done) return;
        const Mat4 local = TRS(node->localPosition, node->localRotation, node->localScale);
        if (parent) {
            parent->Ensure();
            matrix = parent->matrix * local;
            rotation = parent->rotation * node->localRotation;
            scale = parent->scale * node->localScale;
        } else {
            matrix = local;
            rotation = node->localRotation;
            scale = node->localScale;
        }
        done = true;
    }
    Vec3 Position() const {
        Ensure();
        return Vec3(matrix[3]);
    }
    Quat Rotation() const {
        Ensure();
        return rotation;
    }
    Vec3 Scale() const {
        Ensure();
        return scale;
    }
};

bool Near(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
bool Near(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-7f; }

// Everything a shape is built from; a change in any of it rebuilds the shape.
struct ShapeKey {
    ShapeDesc::Kind kind = ShapeDesc::Sphere;
    Vec3 center{0};
    float radius = 0;
    Vec3 size{0};
    float height = 0;
    int direction = 0;
    bool isTrigger = false;
    // Mesh colliders: the mesh filter and what its mesh was when the shape was built. Authored
    // triangles are compared by count and buffer, not element by element.
    const MeshFilter* filter = nullptr;
    PrimitiveKind meshKind = PrimitiveKind::Box;
    Vec3 meshSize{0};
    float meshRadius = 0, meshInner = 0, meshHeight = 0;
    int meshSegments = 0;
    size_t vertexCount = 0, indexCount = 0;
    const void* vertexData = nullptr;
    const void* indexData = nullptr;
    bool operator==(const ShapeKey&) const = default;
};

// What a component is to physics. Told by type name, not dynamic_cast: the walk looks at every
// component of every active node each step, and a failing cast costs a type-name comparison per
// base class.
enum class Part { None, Body, Sphere, Box, Capsule, Mesh };

Part PartOf(const Component& c) {
    const std::string_view name = c.TypeName();
    if (name == Rigidbody::StaticTypeName()) return Part::Body;
    if (name == SphereCollider::StaticTypeName()) return Part::Sphere;
    if (name == BoxCollider::StaticTypeName()) return Part::Box;
    if (name == CapsuleCollider::StaticTypeName()) return Part::Capsule;
    if (name == MeshCollider::StaticTypeName()) return Part::Mesh;
    return Part::None;
}

const MeshFilter* MeshFilterOf(const Node& n) {
    for (const auto& c : n.components())
        if (std::string_view(c->TypeName()) == MeshFilter::StaticTypeName())
            return static_cast<const MeshFilter*>(c.get());
    return nullptr;
}

std::optional<physics_detail::Primitive> PrimitiveOf(PrimitiveKind k) {
    using P = physics_detail::Primitive;
    switch (k) {
    case PrimitiveKind::Box: return P::Box;
    case PrimitiveKind::Sphere: return P::Sphere;
    case PrimitiveKind::Cylinder: return P::Cylinder;
    case PrimitiveKind::Cone: return P::Cone;
    case PrimitiveKind::Capsule: return P::Capsule;
    case PrimitiveKind::Disc: return P::Disc;
    case PrimitiveKind::Annulus: return P::Annulus;
    case PrimitiveKind::Plane: return P::Plane;
    case PrimitiveKind::Quad: return P::Quad;
    case PrimitiveKind::Triangles: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

struct BodyEntry {
    Ref<Rigidbody> rb;
    Ref<Node> node;
    BodyId id;
    BodyDesc built;
    Vec3 position{0}; // the pose last sent to the world or written back from it
    Quat rotation{1, 0, 0, 0};
    Vec3 velocity{0}; // what the component last held from us
    Vec3 angular{0};
    uint64_t seen = 0;
};

struct ShapeEntry {
    Ref<Collider> col;
    Ref<Node> node;
    ShapeId id;
    BodyId body;
    bool onBodyNode = false; // on the body's own node: its offset never changes
    bool failed = false;     // could not be built from this key (already logged)
    ShapeKey key;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int layer = 0;
    bool enabled = true;
    uint64_t seen = 0;
};

struct PhysicsSystem::Impl {
    Scene& scene;
    PhysicsWorld& world;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Collider*, std::unique_ptr<ShapeEntry>> shapes;
    uint64_t stamp = 0;
    std::vector<Ref<Component>> receivers; // reused by delivery
    std::vector<BodyEntry*> walkOrder;     // bodies seen by the last walk, parents before children

    // The walk, kept while the scene's structure stays the same: the active nodes that hold a
    // body or a shape and their ancestors, parents before children, in hierarchy order.
    // Each stop keeps its map slots (node-based maps: they stay put until erased, and a stop's
    // entries are seen by every walk, so never erased while the route lasts) and a mesh
    // collider's MeshFilter (a component added or removed changes the structure).
    struct StopShape {
        Collider* col = nullptr;
        Part part = Part::None;
        const MeshFilter* filter = nullptr;
        std::unique_ptr<ShapeEntry>* slot = nullptr;
    };
    struct Stop {
        Node* node = nullptr;
        int parent = -1; // index of the parent's stop; -1 under the root
        Rigidbody* body = nullptr;
        std::unique_ptr<BodyEntry>* bodySlot = nullptr;
        uint32_t firstShape = 0, shapeCount = 0; // in routeShapes
    };
    std::vector<Stop> route;
    std::vector<StopShape> routeShapes; // one array, walked in order with the stops
    uint64_t routeVersion = 0;
    bool routeValid = false;
    std::vector<NodeFrame> frames; // reused by each walk
    std::vector<BodyEntry*> bodyAt;
    size_t shapesSeen = 0, bodiesSeen = 0;                        // entries the last walk saw
    std::vector<std::pair<uint32_t, const Collider*>> goneShapes; // reused by Sweep
    std::vector<std::pair<uint32_t, const Rigidbody*>> goneBodies;

    Impl(Scene& s, PhysicsWorld& w) : scene(s), world(w) {}

    void Plan(Node* n, int parent);
    void Walk();
    BodyEntry* SyncBody(std::unique_ptr<BodyEntry>& slot, Rigidbody& rb, const NodeFrame& f);
    void SyncShape(const StopShape& stop, const NodeFrame& f, BodyEntry* body);
    bool Describe(Collider& col, Part part, const MeshFilter* filter, ShapeKey& key, ShapeDesc* desc);
    void Sweep();
    void WriteBack();
    void Deliver();
};

// --- sync ----------------------------------------------------------------------------------

void PhysicsSystem::Impl::Plan(Node* n, int parent) {
    // Inactive subtrees take part in nothing: their entries go unseen and are switched off.
    if (!n->activeInHierarchy()) return;
    const size_t at = route.size();
    route.push_back({n, parent, nullptr, nullptr, uint32_t(routeShapes.size()), 0});
    const size_t firstShape = routeShapes.size();
    for (const auto& c : n->components()) {
        const Part part = PartOf(*c);
        if (part == Part::Body) {
            if (!route[at].body) {
                route[at].body = static_cast<Rigidbody*>(c.get());
                route[at].bodySlot = &bodies[route[at].body];
            }
        } else if (part != Part::None) {
            auto* col = static_cast<Collider*>(c.get());
            routeShapes.push_back({col, part, part == Part::Mesh ? MeshFilterOf(*n) : nullptr, &shapes[col]});
            ++route[at].shapeCount;
        }
    }
    for (int i = 0; i < n->childCount(); ++i) Plan(n->GetChild(i), int(at));
    // A subtree with no body or shape is left out.
    if (route.size() == at + 1 && !route[at].body && routeShapes.size() == firstShape) route.pop_back();
}

void PhysicsSystem::Impl::Walk() {
    if (!routeValid || routeVersion != scene.StructureVersion()) {
        route.clear();
        routeShapes.clear();
        for (int i = 0; i < scene.Root()->childCount(); ++i) Plan(scene.Root()->GetChild(i), -1);
        routeVersion = scene.StructureVersion();
        routeValid = true;
    }
    NodeFrame root;
    root.node = scene.Root();
    frames.assign(route.size(), NodeFrame{});
    bodyAt.assign(route.size(), nullptr);
    for (size_t i = 0; i < route.size(); ++i) {
        const Stop& stop = route[i];
        NodeFrame& f = frames[i];
        f.parent = stop.parent < 0 ? &root : &frames[size_t(stop.parent)];
        f.node = stop.node;
        BodyEntry* body = stop.parent < 0 ? nullptr : bodyAt[size_t(stop.parent)];
        // The body first: the node's own colliders belong to it, and its pose must be set
        // before the poses of its shapes.
        if (stop.body) body = SyncBody(*stop.bodySlot, *stop.body, f);
        for (uint32_t k = 0; k < stop.shapeCount; ++k) SyncShape(routeShapes[stop.firstShape + k], f, body);
        bodyAt[i] = body;
    }
}

BodyEntry* PhysicsSystem::Impl::SyncBody(std::unique_ptr<BodyEntry>& slot, Rigidbody& rb, const NodeFrame& f) {
    ++bodiesSeen;
    BodyDesc want;
    want.mass = rb.mass;
    want.drag = rb.drag;
    want.angularDrag = rb.angularDrag;
    want.useGravity = rb.useGravity;
    want.isKinematic = rb.isKinematic;
    const Vec3 pos = f.Position();
    const Quat rot = f.Rotation();

    // A new component (perhaps at a freed one's address) or changed settings: a new body. Its
    // shapes see the new id and rebuild themselves onto it.
    const bool retry =
        slot && !slot->id.valid() && std::isfinite(glm::dot(pos, pos)) && std::isfinite(glm::dot(rot, rot));
    const bool stale =
        slot && (retry || slot->rb.get() != &rb || slot->built.mass != want.mass || slot->built.drag != want.drag ||
                 slot->built.angularDrag != want.angularDrag || slot->built.useGravity != want.useGravity ||
                 slot->built.isKinematic != want.isKinematic);
    if (stale) {
        world.RemoveBody(slot->id);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<BodyEntry>();
        slot->rb = &rb;
        slot->node = rb.node();
        want.user = slot.get();
        slot->built = want;
        slot->id = world.AddBody(want, pos, rot);
        slot->position = pos;
        slot->rotation = rot;
        if (!want.isKinematic) {
            world.SetVelocity(slot->id, rb.velocity);
            world.SetAngularVelocity(slot->id, rb.angularVelocity);
        }
        slot->velocity = rb.velocity;
        slot->angular = rb.angularVelocity;
    } else if (want.isKinematic) {
        // Moved by its transform: swept from the last step's pose to this one.
        if (pos != slot->position || rot != slot->rotation) {
            world.SetBodyPose(slot->id, pos, rot);
            slot->position = pos;
            slot->rotation = rot;
        }
    } else {
        // Dynamic: the world moves it; a node the game has moved since jumps there.
        if (!Near(pos, slot->position) || !Near(rot, slot->rotation)) {
            world.SetBodyPose(slot->id, pos, rot, true);
            slot->position = pos;
            slot->rotation = rot;
        }
        if (rb.velocity != slot->velocity) world.SetVelocity(slot->id, rb.velocity);
        if (rb.angularVelocity != slot->angular) world.SetAngularVelocity(slot->id, rb.angularVelocity);
    }
    slot->seen = stamp;
    walkOrder.push_back(slot.get());
    return slot->id.valid() ? slot.get() : nullptr;
}

namespace {
// The triangles a mesh collider's shape is built from, as the step describes them.
void MeshTriangles(const Mesh& m, ShapeDesc& d) {
    if (auto prim = PrimitiveOf(m.kind)) {
        physics_detail::PrimitiveParams p;
        p.kind = *prim;
        p.size = m.size;
        p.radius = m.radius;
        p.innerRadius = m.innerRadius;
        p.height = m.height;
        p.segments = m.segments;
        physics_detail::PrimitiveTriangles(p, d.vertices, d.indices);
    } else {
        d.vertices = m.vertices;
        d.indices.reserve(m.indices.size());
        for (int i : m.indices) d.indices.push_back(i < 0 ? UINT32_MAX : uint32_t(i));
    }
}

void CollectTrees(const Node& n, bool moving, std::vector<ShapeDesc>& out) {
    for (const auto& c : n.components())
        if (PartOf(*c) == Part::Body) moving = !static_cast<const Rigidbody&>(*c).isKinematic;
    if (!moving)
        for (const auto& c : n.components())
            if (PartOf(*c) == Part::Mesh)
                if (const MeshFilter* f = MeshFilterOf(n)) {
                    ShapeDesc d;
                    d.kind = ShapeDesc::Mesh;
                    MeshTriangles(f->mesh, d);
                    out.push_back(std::move(d));
                }
    for (int i = 0; i < n.childCount(); ++i) CollectTrees(*n.GetChild(i), moving, out);
}
} // namespace

void PhysicsSystem::BuildTreesAhead(const Node& root) {
    std::vector<ShapeDesc> meshes;
    CollectTrees(root, false, meshes);
    if (!meshes.empty()) PhysicsWorld::BuildTreesAhead(std::move(meshes));
}

// The key alone each step (cheap); with desc, also what to build the shape from.
bool PhysicsSystem::Impl::Describe(Collider& col, Part part, const MeshFilter* filter, ShapeKey& key, ShapeDesc* desc) {
    key.isTrigger = col.isTrigger;
    if (part == Part::Sphere) {
        auto& s = static_cast<SphereCollider&>(col);
        key.kind = ShapeDesc::Sphere;
        key.center = s.center;
        key.radius = s.radius;
    } else if (part == Part::Box) {
        auto& b = static_cast<BoxCollider&>(col);
        key.kind = ShapeDesc::Box;
        key.center = b.center;
        key.size = b.size;
    } else if (part == Part::Capsule) {
        auto& c = static_cast<CapsuleCollider&>(col);
        key.kind = ShapeDesc::Capsule;
        key.center = c.center;
        key.radius = c.radius;
        key.height = c.height;
        key.direction = c.direction;
    } else if (part == Part::Mesh) {
        key.kind = ShapeDesc::Mesh;
        key.filter = filter;
        if (key.filter) {
            const Mesh& m = key.filter->mesh;
            key.meshKind = m.kind;
            if (m.kind == PrimitiveKind::Triangles) {
                key.vertexCount = m.vertices.size();
                key.indexCount = m.indices.size();
                key.vertexData = m.vertices.data();
                key.indexData = m.indices.data();
            } else {
                key.meshSize = m.size;
                key.meshRadius = m.radius;
                key.meshInner = m.innerRadius;
                key.meshHeight = m.height;
                key.meshSegments = m.segments;
            }
        }
    } else {
        return false; // a collider type this system does not know
    }
    if (!desc) return true;

    desc->kind = key.kind;
    desc->center = key.center;
    desc->radius = key.radius;
    desc->size = key.size;
    desc->height = key.height;
    desc->direction = key.direction;
    desc->isTrigger = key.isTrigger;
    if (key.kind == ShapeDesc::Mesh) {
        if (!key.filter) {
            LogWarning("physics: the mesh collider on \"" + PathOf(col.node()) +
                       "\" has no MeshFilter; it collides with nothing");
            return false;
        }
        MeshTriangles(key.filter->mesh, *desc);
    }
    return true;
}

void PhysicsSystem::Impl::SyncShape(const StopShape& stop, const NodeFrame& f, BodyEntry* body) {
    Collider& col = *stop.col;
    std::unique_ptr<ShapeEntry>& slot = *stop.slot;
    ++shapesSeen;
    ShapeKey key;
    Describe(col, stop.part, stop.filter, key, nullptr);
    const BodyId bodyId = body ? body->id : BodyId{};
    const bool stale = slot && (slot->col.get() != &col || !(slot->key == key) || !(slot->body == bodyId));
    if (stale) {
        world.RemoveShape(slot->id);
        slot.reset();
    }
    Node* n = col.node();
    const bool enabled = col.enabled();
    if (!slot) {
        slot = std::make_unique<ShapeEntry>();
        slot->col = &col;
        slot->node = n;
        slot->key = key;
        slot->body = bodyId;
        slot->onBodyNode = body && body->node.get() == n;
        slot->position = f.Position();
        slot->rotation = f.Rotation();
        slot->scale = f.Scale();
        slot->layer = n->layer;
        slot->enabled = enabled;
        ShapeDesc desc;
        if (Describe(col, stop.part, stop.filter, key, &desc)) {
            desc.layer = n->layer;
            desc.enabled = enabled;
            desc.user = slot.get();
            desc.name = n->name;
            slot->id = world.AddShape(desc, slot->position, slot->rotation, slot->scale, bodyId);
        }
        // Logged once; tried again only when what it is built from changes.
        slot->failed = !slot->id.valid();
        slot->seen = stamp;
        return;
    }
    slot->seen = stamp;
    if (slot->failed) return;
    if (enabled != slot->enabled) {
        world.SetShapeEnabled(slot->id, enabled);
        slot->enabled = enabled;
    }
    if (n->layer != slot->layer) {
        world.SetShapeLayer(slot->id, n->layer);
        slot->layer = n->layer;
    }
    // A shape on its body's own node keeps a fixed offset: only its scale can change.
    if (slot->onBodyNode) {
        const Vec3 scale = f.Scale();
        if (scale == slot->scale) return;
        slot->scale = scale;
        world.SetShapePose(slot->id, f.Position(), f.Rotation(), scale);
        return;
    }
    const Vec3 pos = f.Position();
    const Quat rot = f.Rotation();
    const Vec3 scale = f.Scale();
    if (pos == slot->position && rot == slot->rotation && scale == slot->scale) return;
    slot->position = pos;
    slot->rotation = rot;
    slot->scale = scale;
    world.SetShapePose(slot->id, pos, rot, scale);
}

void PhysicsSystem::Impl::Sweep() {
    // Every entry seen by the walk: nothing went or turned inactive.
    if (shapesSeen == shapes.size() && bodiesSeen == bodies.size()) return;
    // The maps are keyed by address, so their order changes with where the heap put things. What
    // goes is handed to the world in slot order instead: the order slots are freed in decides which
    // slot the next shape or body reuses, and with it the order the world meets them in.
    goneShapes.clear();
    goneBodies.clear();
    for (auto& [key, entry] : shapes) {
        if (entry->seen != stamp) goneShapes.emplace_back(entry->id.index, key);
    }
    for (auto& [key, entry] : bodies) {
        if (entry->seen != stamp) goneBodies.emplace_back(entry->id.index, key);
    }
    // Shapes that never got a slot share UINT32_MAX; the world does nothing for them, so their
    // order among themselves does not matter.
    std::sort(goneShapes.begin(), goneShapes.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::sort(goneBodies.begin(), goneBodies.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Shapes first: a body removed later would otherwise turn its dead shapes static first.
    for (auto& [index, key] : goneShapes) {
        auto it = shapes.find(key);
        ShapeEntry& e = *it->second;
        if (!e.col.get()) {
            world.RemoveShape(e.id);
            shapes.erase(it);
            continue;
        }
        // Alive, but its node is inactive (or left the scene's tree): switched off until seen again.
        if (e.enabled && e.id.valid()) world.SetShapeEnabled(e.id, false);
        e.enabled = false;
    }
    for (auto& [index, key] : goneBodies) {
        // Destroyed or inactive: the body goes; an inactive one comes back as new when its
        // node does, and its shapes move onto it then.
        auto it = bodies.find(key);
        world.RemoveBody(it->second->id);
        bodies.erase(it);
    }
}

void PhysicsSystem::Impl::WriteBack() {
    // Parents first: a piece below another piece is placed under its parent's new pose.
    for (BodyEntry* e : walkOrder) {
        Rigidbody* rb = e->rb.get();
        Node* n = e->node.get();
        if (!rb || !n || !e->id.valid()) continue;
        if (!e->built.isKinematic) {
            const Pose p = world.GetBodyPose(e->id);
            n->SetPosition(p.position);
            n->SetRotation(p.rotation);
            e->position = p.position;
            e->rotation = p.rotation;
        }
        rb->velocity = world.GetVelocity(e->id);
        rb->angularVelocity = world.GetAngularVelocity(e->id);
        e->velocity = rb->velocity;
        e->angular = rb->angularVelocity;
    }
}

void PhysicsSystem::Impl::Deliver() {
    const std::vector<PhysicsEvent>& events = world.Events();
    // By index: handlers cannot step the world, but removals mark events in place.
    for (size_t i = 0; i < events.size(); ++i) {
        const PhysicsEvent& e = events[i];
        if (e.removed) continue;
        const bool contact = e.kind == PhysicsEvent::ContactBegin;
        // Contact-begin goes to the body's node; trigger-stay to the trigger shape's own node.
        Node* self = contact ? (e.selfUser ? static_cast<BodyEntry*>(e.selfUser)->node.get() : nullptr)
                             : (e.selfShapeUser ? static_cast<ShapeEntry*>(e.selfShapeUser)->node.get() : nullptr);
        Node* other = e.otherUser ? static_cast<ShapeEntry*>(e.otherUser)->node.get() : nullptr;
        if (!self || !other) continue;
        const Ref<Node> otherRef(other);
        receivers.clear();
        for (const auto& c : self->components()) receivers.emplace_back(c.get());
        Collision collision;
        if (contact) {
            collision.otherNode = other;
            collision.otherName = other->name;
            collision.otherLayer = e.otherLayer;
            for (const glm::vec3& p : e.points) collision.contacts.push_back({p, Vec3(0)});
        }
        for (const Ref<Component>& r : receivers) {
            // An earlier handler may have destroyed either side or switched the receiver off.
            if (!otherRef.get()) break;
            Component* c = r.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (contact) c->OnCollisionEnter(collision);
            else c->OnTriggerStay(other);
        }
    }
    receivers.clear();
}

// --- public --------------------------------------------------------------------------------

PhysicsSystem& PhysicsSystem::Install(Scene& scene) {
    if (PhysicsSystem* existing = Of(scene)) return *existing;
    if (scene.fixedStep) LogWarning("physics: the scene's fixed step is replaced by the physics system");
    auto system = std::make_shared<PhysicsSystem>(scene);
    PhysicsSystem& ref = *system;
    // The scene's fixed step owns the system, so it lives exactly as long as the scene uses it.
    scene.fixedStep = [system](float dt) { system->Step(dt); };
    return ref;
}

PhysicsSystem* PhysicsSystem::Of(const Scene& scene) {
    auto it = Installed().find(&scene);
    return it == Installed().end() ? nullptr : it->second;
}

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene, world_)) {
    Installed()[&scene] = this;
}

PhysicsSystem::~PhysicsSystem() {
    auto it = Installed().find(&scene_);
    if (it != Installed().end() && it->second == this) Installed().erase(it);
}

void PhysicsSystem::Sync() {
    Impl& m = *impl_;
    ++m.stamp;
    m.walkOrder.clear();
    m.shapesSeen = m.bodiesSeen = 0;
    m.Walk();
    m.Sweep();
}

void PhysicsSystem::Step(float dt) {
    Sync();
    world_.Step(dt);
    impl_->WriteBack();
    impl_->Deliver();
}

size_t PhysicsSystem::ShapeCount() const { return impl_->shapes.size(); }
size_t PhysicsSystem::BodyCount() const { return impl_->bodies.size(); }

} // namespace qv
