// PhysicsWorld: handles, records and the step.
#include "physics/PhysicsInternal.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A rotation of zero length cannot be normalized, so it becomes the identity. The callers in this
// file have already turned away poses with infinite or NaN parts.
btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) {
    btQuaternion r = ToBt(q);
    // Scene rotations are unit quaternions up to rounding; Bullet wants them exact.
    if (r.length2() > 0) r.normalize();
    else r = btQuaternion::getIdentity();
    return btTransform(r, ToBt(p));
}

// The limits are 0.0001 units of distance (1e-8 is its square) and about 0.16 degrees of turn. The
// dot product is taken without its sign because q and -q are the same rotation.
bool Same(const btTransform& a, const btTransform& b) {
    // Loose enough that a pose read back from a body and written again counts as unchanged.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-6f;
}

std::string Label(const ShapeDesc& d) { return d.name.empty() ? std::string("(unnamed)") : "\"" + d.name + "\""; }

} // namespace

// A mesh we can build, or the reason why not.
std::string MeshProblem(const ShapeDesc& d) {
    // The checks run from cheap to costly and the first problem found is returned, worded to
    // follow "it" in the caller's log line. An empty string means that the mesh can be built.
    if (d.vertices.empty()) return "has no vertices";
    if (d.indices.empty()) return "has no triangles";
    if (d.indices.size() % 3 != 0) return "has " + std::to_string(d.indices.size()) + " indices, not a multiple of 3";
    // Valid indices run from 0 to the vertex count less one: with 3 vertices, an index of 3 is the
    // first to be refused. BuildShape gets the arrays after this check.
    for (size_t i = 0; i < d.indices.size(); ++i)
        if (d.indices[i] >= d.vertices.size())
            return "index " + std::to_string(i) + " is " + std::to_string(d.indices[i]) + ", past the last of " +
                   std::to_string(d.vertices.size()) + " vertices";
    for (size_t i = 0; i < d.vertices.size(); ++i)
        if (!Finite(d.vertices[i])) return "vertex " + std::to_string(i) + " is not a finite number";
    return {};
}

// --- records -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    // Row a holds one bit for each layer b that it meets, so with all bits set every layer
    // collides with every other until SetLayerCollision clears a pair.
    layerRows.fill(0xFFFFFFFFu);
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static shapes are placed by SetShapePose, which updates their bounds then; the step only
    // refreshes the bounds of what moves in it (bodies, kinematic shapes, triggers on bodies).
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // The world must let go of every object before the records that own them are destroyed.
    for (ShapeRec& s : shapes) RemoveFromWorld(s);
    // Kinematic bodies have no rigid: they are in the world through the objects of their shapes,
    // which the loop above has taken out.
    for (BodyRec& b : bodies)
        if (b.rigid) world.removeRigidBody(b.rigid.get());
}

// An id is good while its slot is alive and the generations agree. Removing a shape raises the
// generation of its slot: if slot 4 goes from generation 2 to 3, the old id {4, 2} gives null even
// after the slot is used again.
ShapeRec* PhysicsWorld::Impl::Shape(ShapeId id) {
    if (id.index >= shapes.size() || !shapes[id.index].alive || shapes[id.index].generation != id.generation)
        return nullptr;
    return &shapes[id.index];
}
const ShapeRec* PhysicsWorld::Impl::Shape(ShapeId id) const { return const_cast<Impl*>(this)->Shape(id); }
BodyRec* PhysicsWorld::Impl::Body(BodyId id) {
    if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
        return nullptr;
    return &bodies[id.index];
}
const BodyRec* PhysicsWorld::Impl::Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }
// A negative slot stands for "no body" and gives the default id, which counts as not valid.
BodyId PhysicsWorld::Impl::BodyIdOf(int slot) const {
    return slot < 0 ? BodyId{} : BodyId{uint32_t(slot), bodies[slot].generation};
}

// A key packs the two shape slots into its upper and lower 32 bits, so both halves are compared.
// Keys carry no generation: without this, a new shape in a reused slot would inherit the old one's
// contacts and its first touch would go unreported.
void PhysicsWorld::Impl::ForgetPairs(uint32_t slot) {
    std::erase_if(active, [slot](uint64_t key) { return uint32_t(key >> 32) == slot || uint32_t(key) == slot; });
}

// Events are marked and not erased, so the list keeps its length and order for a caller that is
// walking it while shapes or bodies are removed. An id left at its default matches nothing.
void PhysicsWorld::Impl::MarkEventsRemoved(ShapeId shape, BodyId body) {
    for (PhysicsEvent& e : events) {
        const bool hit = (shape.valid() && (e.selfShape == shape || e.otherShape == shape)) ||
                         (body.valid() && (e.selfBody == body || e.otherBody == body));
        if (!hit) continue;
        e.removed = true;
        // All the user pointers are cleared whichever side was removed, so a marked event leads to
        // neither of the two owners.
        e.selfUser = e.otherUser = e.selfShapeUser = nullptr;
    }
}

// --- events --------------------------------------------------------------------------------

void PhysicsWorld::Impl::EmitBegins(std::vector<Touch>& touches) {
    // One entry per pair: the closest distance, the earliest point along the sweep.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        // Sorting by key first puts all touches of a pair side by side, which the run-finding loop
        // below depends on.
        const uint64_t kx = PairKey(x.a, x.b), ky = PairKey(y.a, y.b);
        return kx != ky ? kx < ky : x.along < y.along;
    });
    std::unordered_set<uint64_t> touching;
    // Events that were in the list before this call keep their places; the sort at the end starts
    // here.
    const size_t firstEvent = events.size();
    for (size_t i = 0; i < touches.size();) {
        const uint64_t key = PairKey(touches[i].a, touches[i].b);
        float distance = touches[i].distance;
        // The closest distance among the touches that have holds set. It stays at BT_LARGE_FLOAT
        // when there is none, which is beyond either limit below.
        float held = touches[i].holds ? distance : BT_LARGE_FLOAT;
        size_t j = i + 1;
        for (; j < touches.size() && PairKey(touches[j].a, touches[j].b) == key; ++j) {
            distance = std::min(distance, touches[j].distance);
            if (touches[j].holds) held = std::min(held, touches[j].distance);
        }
        const Touch& t = touches[i]; // earliest along the sweep, its points
        i = j;
        const bool was = active.count(key) != 0;
        // A pair that was active is measured against kKeepDistance, a new one against
        // kBeginDistance. A pair whose touches all lack holds can still be reported below but is
        // not remembered here, so its next touch is reported as a new begin.
        if (held <= (was ? kKeepDistance : kBeginDistance)) touching.insert(key);
        if (was || distance > kBeginDistance) continue; // still touching, or near but not yet
        auto emit = [&](uint32_t self, uint32_t other, const std::vector<glm::vec3>& pointsOnOther) {
            const ShapeRec& s = shapes[self];
            const ShapeRec& o = shapes[other];
            // Events are addressed to bodies. A body touching a static shape gives one event, two
            // touching bodies give one each, and a shape without a body receives none.
            if (s.body < 0) return;
            PhysicsEvent e;
            e.kind = PhysicsEvent::ContactBegin;
            // selfUser is the user pointer of the body, while selfShapeUser tells which of the
            // body's shapes was touched.
            e.selfUser = bodies[s.body].desc.user;
            e.selfShapeUser = s.desc.user;
            e.otherUser = o.desc.user;
            e.otherLayer = o.desc.layer;
            e.points = pointsOnOther;
            e.distanceAlongSweep = t.along;
            e.selfBody = BodyIdOf(s.body);
            e.otherBody = BodyIdOf(o.body);
            e.selfShape = IdOf(self);
            e.otherShape = IdOf(other);
            events.push_back(std::move(e));
        };
        emit(t.a, t.b, t.pointsOnB);
        // The second event has the roles swapped, so its points should lie on A. Touches without
        // points on A lend their points on B to both events.
        emit(t.b, t.a, t.pointsOnA.empty() ? t.pointsOnB : t.pointsOnA);
    }
    // The set is replaced, not added to: a pair that no touch kept this step drops out, and its
    // next contact counts as a begin again.
    active = std::move(touching);
    // Each body hears of its contacts nearest first.
    std::stable_sort(events.begin() + std::ptrdiff_t(firstEvent), events.end(),
                     [](const PhysicsEvent& x, const PhysicsEvent& y) {
                         // Grouping is by body slot; the stable sort leaves contacts at equal
                         // distance in the order in which they were emitted.
                         if (x.selfBody.index != y.selfBody.index) return x.selfBody.index < y.selfBody.index;
                         return x.distanceAlongSweep < y.distanceAlongSweep;
                     });
}

// --- public API ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

// Returns an id that is not valid when the pose is not finite or the mesh cannot be built; nothing
// has been changed by then. A body id that no longer resolves is milder: the shape is still added,
// without a body.
ShapeId PhysicsWorld::AddShape(const ShapeDesc& desc, const glm::vec3& position, const glm::quat& rotation,
                               const glm::vec3& scale, BodyId body) {
    Impl& w = *impl_;
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
        LogError("physics: shape " + Label(desc) + " not added: its pose is not finite");
        return {};
    }
    if (desc.kind == ShapeDesc::Mesh) {
        if (std::string problem = MeshProblem(desc); !problem.empty()) {
            LogError("physics: mesh shape " + Label(desc) + " not added: it " + problem);
            return {};
        }
    }
    BodyRec* b = nullptr;
    if (body.valid() && !(b = w.Body(body)))
        LogWarning("physics: shape " + Label(desc) + " names a body that no longer exists; added as a static shape");

    uint32_t slot;
    if (!w.freeShapes.empty()) {
        slot = w.freeShapes.back();
        w.freeShapes.pop_back();
    } else {
        slot = uint32_t(w.shapes.size());
        w.shapes.emplace_back();
    }
    ShapeRec& s = w.shapes[slot];
    // The generation outlives the reset of the record; starting it again would let ids of the
    // slot's former shapes match once more.
    const uint32_t generation = s.generation;
    s = ShapeRec{};
    s.generation = generation;
    s.alive = true;
    s.desc = desc;
    // A layer is used as a bit number in a 32-bit row, so it has to lie in 0..31.
    if (s.desc.layer < 0 || s.desc.layer > 31) {
        LogWarning("physics: shape " + Label(desc) + " has layer " + std::to_string(desc.layer) + "; using 0");
        s.desc.layer = 0;
    }
    if (desc.kind == ShapeDesc::Mesh) {
        s.mesh = std::make_shared<PhysicsMeshData>();
        // The arrays are moved out of the record's own copy, so the caller's desc is untouched and
        // the record does not hold the mesh twice. They are cleared afterwards because a
        // moved-from vector has no promised content.
        s.mesh->vertices = std::move(s.desc.vertices);
        s.mesh->indices = std::move(s.desc.indices);
        s.desc.vertices.clear();
        s.desc.indices.clear();
    }
    s.scale = scale;
    s.world = MakeTransform(position, rotation);
    if (b) {
        s.body = int(body.index);
        // The pose is kept relative to the body's node, so the shape follows when the body moves.
        // With an unturned body at (10, 0, 0) and a shape at (12, 0, 0), local is (2, 0, 0).
        s.local = w.BodyNodePose(*b).inverse() * s.world;
        b->shapes.push_back(slot);
    }
    w.BuildShape(s, slot);
    w.CreateObject(s, slot);
    w.AddToWorld(s);
    // A piece of a dynamic body collides as part of the body's compound, which has to be put
    // together again to take it in.
    if (b && w.IsDynamicChild(s)) w.RebuildCompound(*b);
    return w.IdOf(slot);
}

void PhysicsWorld::RemoveShape(ShapeId id) {
    Impl& w = *impl_;
    ShapeRec* s = w.Shape(id);
    if (!s) return; // removing twice is harmless: a node and its body may both clean up
    // Bullet must let go of the object before the record that owns it is overwritten below.
    w.RemoveFromWorld(*s);
    if (s->body >= 0) {
        BodyRec& b = w.bodies[s->body];
        std::erase(b.shapes, id.index);
        if (w.IsDynamicChild(*s)) {
            s->desc.enabled = false; // leaves the compound before its shape is freed
            w.RebuildCompound(b);
        }
    }
    w.ForgetPairs(id.index);
    w.MarkEventsRemoved(id, {});
    // Raising the generation makes every id handed out for this shape stop resolving, also after
    // the slot is reused.
    const uint32_t generation = s->generation + 1;
    *s = ShapeRec{};
    s->generation = generation;
    w.freeShapes.push_back(id.index);
}

// The record and its id stay good while the shape is off; what changes is its place in the world
// or in its body's compound.
void PhysicsWorld::SetShapeEnabled(ShapeId id, bool enabled) {
    Impl& w = *impl_;
    ShapeRec* s = w.Shape(id);
    if (!s || s->desc.enabled == enabled) return;
    s->desc.enabled = enabled;
    if (enabled) w.AddToWorld(*s);
    else w.RemoveFromWorld(*s);
    if (w.IsDynamicChild(*s)) w.RebuildCompound(w.bodies[s->body]);
    // Otherwise a shape switched on again while still touching would count as already in contact,
    // and no begin would be reported.
    if (!enabled) w.ForgetPairs(id.index);
}

// A move takes effect at once, but a new scale is just noted here and built in the next Step.
void PhysicsWorld::SetShapePose(ShapeId id, const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& scale) {
    Impl& w = *impl_;
    ShapeRec* s = w.Shape(id);
    if (!s) return;
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
        LogError("physics: shape " + Label(s->desc) + " kept its pose: the new one is not finite");
        return;
    }
    s->world = MakeTransform(position, rotation);
    if (scale != s->scale) {
        s->scale = scale;
        // The comparison is with the scale last built, so a change that is undone before the step
        // costs nothing: built at 1, set to 2 and back to 1, the shape is not dirty.
        s->dirty = scale != s->builtScale;
    }
    if (s->body >= 0) {
        BodyRec& b = w.bodies[s->body];
        const btTransform local = w.BodyNodePose(b).inverse() * s->world;
        // A shape that merely rode along with its body has the same local pose as before, so a
        // moving body does not cause its compound to be rebuilt in each step.
        if (Same(local, s->local)) return;
        s->local = local;
        if (w.IsDynamicChild(*s)) {
            // A piece that is switched off keeps its new local pose in the record; SetShapeEnabled
            // rebuilds the compound when it comes back.
            if (s->childIndex >= 0 && s->desc.enabled) w.RebuildCompound(b);
            return;
        }
    }
    if (!s->object) return;
    s->object->setWorldTransform(w.ObjectTransform(*s));
    // An object outside the world has no broadphase entry whose bounds could be updated.
    if (s->inWorld) w.world.updateSingleAabb(s->object.get());
}

void PhysicsWorld::SetShapeLayer(ShapeId id, int layer) {
    Impl& w = *impl_;
    ShapeRec* s = w.Shape(id);
    if (!s || layer == s->desc.layer) return;
    // Unlike AddShape, which falls back to layer 0, this keeps the shape's present layer.
    if (layer < 0 || layer > 31) {
        LogWarning("physics: shape " + Label(s->desc) + " cannot take layer " + std::to_string(layer));
        return;
    }
    s->desc.layer = layer;
    // Re-entering the world re-filters its pairs.
    if (s->inWorld) {
        w.RemoveFromWorld(*s);
        w.AddToWorld(*s);
    }
    if (w.IsDynamicChild(*s)) w.RebuildCompound(w.bodies[s->body]);
}

BodyId PhysicsWorld::AddBody(const BodyDesc& desc, const glm::vec3& position, const glm::quat& rotation) {
    Impl& w = *impl_;
    if (!Finite(position) || !Finite(rotation)) {
        LogError("physics: body not added: its pose is not finite");
        return {};
    }
    uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    BodyRec& b = w.bodies[slot];
    const uint32_t generation = b.generation;
    b = BodyRec{};
    b.generation = generation;
    b.alive = true;
    b.desc = desc;
    const btTransform pose = MakeTransform(position, rotation);
    // With both poses equal, the first step of a kinematic body sees no movement and so gives it
    // no velocity.
    b.target = b.previous = pose;
    if (!desc.isKinematic) {
        // Written as a negated comparison so that NaN is caught too, along with zero and negative
        // masses.
        if (!(desc.mass > 0) || !std::isfinite(desc.mass)) {
            LogWarning("physics: body mass " + std::to_string(desc.mass) + " is not positive; using 1");
            b.desc.mass = 1;
        }
        b.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(b.desc.mass, nullptr, b.compound.get());
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserIndex(kTagDynamicBody);
        // The tag and the slot lead from a bare Bullet object back to its record.
        b.rigid->setUserIndex2(int(slot));
        // Pieces live a few seconds and static shapes grow under resting bodies: never sleep.
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
        // This has to come before addRigidBody, which gives the world's gravity to bodies that
        // lack the flag.
        if (!desc.useGravity) b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rigid->setWorldTransform(pose);
        // Since an overlap callback is installed, Bullet asks it in place of its own group and
        // mask test; these values let everything through.
        w.world.addRigidBody(b.rigid.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        w.RebuildCompound(b);
        // Step refuses any dt that is not positive, so -1 never equals the next one and
        // ApplyDamping is sure to run for the new body.
        w.lastDt = -1; // damping is set for the next step's dt
    }
    return {slot, b.generation};
}

void PhysicsWorld::RemoveBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.Body(id);
    if (!b) return;
    // Read before the rigid body is freed, since the shapes' final world poses are worked out from
    // it.
    const btTransform nodePose = w.BodyNodePose(*b);
    if (b->rigid) w.world.removeRigidBody(b->rigid.get());
    const std::vector<uint32_t> owned = std::move(b->shapes);
    // The rigid body refers to the compound, so it goes first.
    b->rigid.reset();
    b->compound.reset();
    // Its shapes stay where they are, as static shapes.
    for (uint32_t slot : owned) {
        ShapeRec& s = w.shapes[slot];
        w.RemoveFromWorld(s);
        s.object.reset();
        // This turns the local pose back into a world pose: with an unturned body at (0, 5, 0), a
        // shape at local (1, 0, 0) stays at (1, 5, 0).
        s.world = nodePose * s.local;
        s.body = -1;
        s.childIndex = -1;
        // Shape and object are made anew because a piece of a moving body and a static shape are
        // set up differently; a mesh, for one, collides as triangles only when it is not under a
        // moving body.
        w.BuildShape(s, slot);
        w.CreateObject(s, slot);
        w.AddToWorld(s);
        w.ForgetPairs(slot);
    }
    w.MarkEventsRemoved({}, id);
    const uint32_t generation = b->generation + 1;
    *b = BodyRec{};
    b->generation = generation;
    w.freeBodies.push_back(id.index);
}

// For a kinematic body this records where the next Step shall take it. A dynamic body is placed at
// once and keeps its velocities.
void PhysicsWorld::SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation, bool teleport) {
    Impl& w = *impl_;
    BodyRec* b = w.Body(id);
    if (!b) return;
    if (!Finite(position) || !Finite(rotation)) {
        LogError("physics: body kept its pose: the new one is not finite");
        return;
    }
    const btTransform pose = MakeTransform(position, rotation);
    if (b->desc.isKinematic) {
        b->target = pose;
        // Set but never cleared here, so a later plain call before the step does not cancel a
        // teleport.
        if (teleport) b->teleport = true;
        return;
    }
    // Bullet places a body by its centre of mass, callers by its node. With an unturned node at
    // (0, 5, 0) and a comOffset of (0, 1, 0), the rigid body goes to (0, 6, 0).
    const btTransform bodyPose = pose * btTransform(btQuaternion::getIdentity(), b->comOffset);
    b->rigid->setWorldTransform(bodyPose);
    b->rigid->setInterpolationWorldTransform(bodyPose);
    w.world.updateSingleAabb(b->rigid.get());
}

Pose PhysicsWorld::GetBodyPose(BodyId id) const {
    const BodyRec* b = impl_->Body(id);
    if (!b) return {};
    const btTransform t = impl_->BodyNodePose(*b);
    return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    const BodyRec* b = impl_->Body(id);
    if (!b) return {};
    // For a kinematic body this is the velocity measured over the last step, not one that was set.
    return ToGlm(b->rigid ? b->rigid->getLinearVelocity() : b->kinematicVelocity);
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& v) {
    BodyRec* b = impl_->Body(id);
    // Kinematic bodies are passed over: their velocity follows from the poses they are given.
    if (b && b->rigid && Finite(v)) b->rigid->setLinearVelocity(ToBt(v));
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const BodyRec* b = impl_->Body(id);
    if (!b) return {};
    return ToGlm(b->rigid ? b->rigid->getAngularVelocity() : b->kinematicAngular);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& v) {
    BodyRec* b = impl_->Body(id);
    if (b && b->rigid && Finite(v)) b->rigid->setAngularVelocity(ToBt(v));
}

// With a mass of 2 and a step of 0.02 s, a Force of 10 adds 0.1 to the speed over the next step,
// an Impulse of 10 adds 5 at once, and a VelocityChange of 10 adds 10 whatever the mass.
void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    BodyRec* b = impl_->Body(id);
    if (!b || !b->rigid || !Finite(force)) return;
    switch (mode) {
    case ForceMode::Force: b->rigid->applyCentralForce(ToBt(force)); break;
    case ForceMode::Impulse: b->rigid->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + ToBt(force)); break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius) {
    BodyRec* b = impl_->Body(id);
    if (!b || !b->rigid || !(radius > 0) || !std::isfinite(force) || !Finite(center)) return;
    const btVector3 away = b->rigid->getCenterOfMassPosition() - ToBt(center);
    const float distance = away.length();
    // Beyond the radius the factor below would turn negative and pull the body inwards.
    if (distance >= radius) return;
    // At the very centre there is no direction away from it, so the push goes straight up.
    const btVector3 dir = distance > 1e-6f ? away / distance : btVector3(0, 1, 0);
    // The impulse falls off in a straight line from the centre to the radius: a force of 10 with
    // radius 4 at distance 1 gives 10 * (1 - 1/4) = 7.5.
    b->rigid->applyCentralImpulse(dir * (force * (1 - distance / radius)));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    Impl& w = *impl_;
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogWarning("physics: layer collision " + std::to_string(a) + "/" + std::to_string(b) +
                   " names a layer outside 0..31");
        return;
    }
    // An unchanged rule ends here, since a change makes all objects leave and re-enter the world.
    if (w.Meet(a, b) == collide) return;
    if (collide) {
        // The rule is kept in both rows so that the order of the layers does not matter: for
        // layers 3 and 5, bit 5 of row 3 and bit 3 of row 5 change together.
        w.layerRows[a] |= 1u << b;
        w.layerRows[b] |= 1u << a;
    } else {
        w.layerRows[a] &= ~(1u << b);
        w.layerRows[b] &= ~(1u << a);
    }
    // Pairs Bullet already keeps were filtered with the old rule: let every object re-enter.
    for (ShapeRec& s : w.shapes)
        if (s.inWorld) {
            w.RemoveFromWorld(s);
            w.AddToWorld(s);
        }
    for (BodyRec& body : w.bodies)
        if (body.alive && body.rigid) w.RebuildCompound(body);
    // Pairs that may no longer meet are forgotten, so they begin anew if the rule is switched
    // back. The slots in the keys can be looked up directly because removing a shape drops its
    // pairs.
    std::erase_if(w.active, [&w](uint64_t key) {
        return !w.Meet(w.shapes[uint32_t(key >> 32)].desc.layer, w.shapes[uint32_t(key)].desc.layer);
    });
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return a >= 0 && a <= 31 && b >= 0 && b <= 31 && impl_->Meet(a, b);
}

// The list is filled by Step and emptied by the next one; removals in between mark its entries in
// place.
const std::vector<PhysicsEvent>& PhysicsWorld::Events() const { return impl_->events; }
bool PhysicsWorld::IsAlive(ShapeId id) const { return impl_->Shape(id) != nullptr; }
bool PhysicsWorld::IsAlive(BodyId id) const { return impl_->Body(id) != nullptr; }

// --- the step ------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    // Cleared before dt is checked, so a refused step leaves no events of the previous one to be
    // delivered twice.
    w.events.clear();
    if (!(dt > 0) || !std::isfinite(dt)) {
        LogWarning("physics: step of " + std::to_string(dt) + " s ignored");
        return;
    }
    // Damping is set to suit the length of the step, so it is worked out again only when that
    // length changes or a body was added.
    if (dt != w.lastDt) {
        w.ApplyDamping(dt);
        w.lastDt = dt;
    }

    // 1. Sizes: shapes whose scale changed are rebuilt; a compound keeps its old children alive
    //    until it has been rebuilt around the new ones.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<int> compounds;
    for (uint32_t slot = 0; slot < w.shapes.size(); ++slot) {
        ShapeRec& s = w.shapes[slot];
        if (!s.alive || !s.dirty) continue;
        // A shape that is switched off is rebuilt as well but must not enter the world by that.
        const bool wasIn = s.inWorld;
        w.RemoveFromWorld(s);
        // The object or the compound still points at the old shape until it is given the new one,
        // so the old one is kept alive here.
        retired.push_back(std::move(s.shape));
        w.BuildShape(s, slot);
        if (s.object) {
            s.object->setCollisionShape(s.shape.get());
            s.object->setWorldTransform(w.ObjectTransform(s));
            if (wasIn) w.AddToWorld(s);
        } else if (s.body >= 0) {
            // A shape with a body but no object of its own is a piece of a compound, which is
            // rebuilt once the loop has finished with the shapes.
            compounds.push_back(s.body);
        }
    }
    for (int body : compounds) w.RebuildCompound(w.bodies[body]);
    retired.clear();

    // 2. Kinematic bodies take their target poses; Bullet derives their velocities from the move.
    for (BodyRec& b : w.bodies) {
        if (!b.alive || !b.desc.isKinematic) continue;
        // Starting the move at its end leaves nothing to sweep, so a teleport touches nothing on
        // the way and gives no velocity.
        if (b.teleport) b.previous = b.target;
        for (uint32_t slot : b.shapes) {
            ShapeRec& s = w.shapes[slot];
            if (!s.object) continue;
            const btTransform t = w.ObjectTransform(s);
            s.object->setWorldTransform(t);
            // Bullet measures a kinematic object's velocity from its interpolation pose to its
            // world pose; making them equal keeps a teleport from flinging what it touches.
            if (b.teleport) s.object->setInterpolationWorldTransform(t);
        }
    }

    // 3. Simulate: collision detection at the step's start, solve, integrate dynamic bodies.
    w.world.stepSimulation(dt, 0, dt);

    // 4. Triggers follow their dynamic bodies; bounds match the poses the queries will see.
    for (BodyRec& b : w.bodies) {
        if (!b.alive || !b.rigid) continue;
        for (uint32_t slot : b.shapes) {
            ShapeRec& s = w.shapes[slot];
            // Pieces of the compound have no object and have already moved with the rigid body.
            if (s.object) s.object->setWorldTransform(w.ObjectTransform(s));
        }
    }
    w.world.updateAabbs();

    // 5. Contacts: dynamic pairs from the solver's manifolds, kinematic ones from sweeps and
    //    contact tests; pairs that start touching are reported.
    std::vector<Touch> touches;
    w.CollectManifolds(touches);
    w.CollectKinematic(touches);
    // Both kinds of touches go in together in a single call: it replaces the set of active pairs,
    // so a pair missing from the list counts as parted.
    w.EmitBegins(touches);

    // 6. Triggers, every step while they overlap.
    w.CollectTriggers();

    // 7. Kinematic bodies start the next sweep where this one ended.
    for (BodyRec& b : w.bodies) {
        if (!b.alive || !b.desc.isKinematic) continue;
        // Movement over time: 0.1 units in a step of 0.02 s is 5 units per second.
        b.kinematicVelocity = (b.target.getOrigin() - b.previous.getOrigin()) / dt;
        // Needed as an output of the call below, which is made for the angular velocity.
        btVector3 linear;
        btTransformUtil::calculateVelocity(b.previous, b.target, dt, linear, b.kinematicAngular);
        b.previous = b.target;
        b.teleport = false;
    }
}

} // namespace qv
