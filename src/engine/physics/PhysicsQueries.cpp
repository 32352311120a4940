// The queries behind the events: which shapes touch after a step. Dynamic pairs come from Bullet's
// manifolds; kinematic bodies sweep and test themselves; triggers test themselves.
#include "physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

void AddPoint(std::vector<glm::vec3>& points, const btVector3& p) {
    if (points.size() < kMaxEventPoints) points.push_back(ToGlm(p));
}

// Merges a touch into out, keyed by the other shape: one entry per pair per query.
Touch& TouchFor(std::vector<Touch>& out, size_t first, uint32_t self, uint32_t other) {
    // Starting at first keeps this query from merging into entries that earlier queries left in
    // the same list.
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].b == other) return out[i];
    Touch t;
    t.a = self;
    t.b = other;
    t.distance = BT_LARGE_FLOAT;
    out.push_back(std::move(t));
    return out.back();
}

} // namespace

// The tag decides what the second user index means: a shape slot as it is, or a body slot from
// which the child index picks the shape. Objects with neither tag give -1.
int PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int childIndex) const {
    const int slot = o->getUserIndex2();
    if (o->getUserIndex() == kTagShape) return slot;
    if (o->getUserIndex() != kTagDynamicBody || slot < 0 || size_t(slot) >= bodies.size()) return -1;
    const auto& children = bodies[slot].children;
    if (children.empty()) return -1;
    // Compound children are all convex, so Bullet's part index on this side is the child index.
    if (childIndex >= 0 && size_t(childIndex) < children.size()) return int(children[childIndex]);
    // An index outside the list falls back to the first child rather than losing the contact.
    return int(children[0]);
}

int PhysicsWorld::Impl::SlotOfWrapper(const btCollisionObjectWrapper* w) const {
    // The leaf is a compound child or a mesh triangle; walk up to the shape we built.
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent) {
        const btCollisionShape* shape = p->getCollisionShape();
        const int u = shape->getUserIndex();
        // A user index alone could be a chance match on a leaf shape, so the pointer must also be
        // the very shape built for that slot.
        if (u >= 0 && size_t(u) < shapes.size() && shapes[u].alive && shapes[u].shape.get() == shape) return u;
    }
    return SlotOf(w->getCollisionObject(), w->m_index);
}

bool PhysicsWorld::Impl::MayMeet(const ShapeRec& a, const ShapeRec& b) const {
    if (&a == &b || !a.alive || !b.alive || !a.desc.enabled || !b.desc.enabled) return false;
    // A body of -1 means none, so two shapes without a body are not taken for parts of the same
    // one.
    if (a.body >= 0 && a.body == b.body) return false;
    return Meet(a.desc.layer, b.desc.layer);
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Bullet only needs pairs that involve a dynamic body; everything else is our queries'.
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool dyn0 = o0->getUserIndex() == kTagDynamicBody, dyn1 = o1->getUserIndex() == kTagDynamicBody;
    if (!dyn0 && !dyn1) return false;
    auto maskOf = [this](const btCollisionObject* o, bool dyn) -> uint32_t {
        if (dyn) return impl->bodies[o->getUserIndex2()].layerMask;
        const ShapeRec& s = impl->shapes[o->getUserIndex2()];
        // A trigger gets an empty mask and so never pairs here; a solid shape on layer 3 gets 1 <<
        // 3 = 8.
        return s.desc.isTrigger ? 0u : 1u << (s.desc.layer & 31);
    };
    const uint32_t m0 = maskOf(o0, dyn0), m1 = maskOf(o1, dyn1);
    // One meeting pair of layers is enough: a body with children on layers 0 and 3 has mask 9 and
    // passes against layer 5 when either layer meets it. CollectManifolds later checks the shapes
    // one by one.
    for (int layer = 0; layer < 32; ++layer)
        if ((m0 >> layer & 1u) && (impl->layerRows[layer] & m1)) return true;
    return false;
}

// --- contact tests -------------------------------------------------------------------------

void PhysicsWorld::Impl::ContactTest(uint32_t slot, btCollisionObject& obj, bool includeTriggers,
                                     std::vector<Touch>& out) {
    // needsCollision filters whole objects before the narrow test; addSingleResult then finds the
    // exact shape for each point and merges it into that shape's touch.
    struct Callback : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        uint32_t self;
        const btCollisionObject* selfObj;
        bool triggers;
        std::vector<Touch>* out;
        size_t first;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == selfObj) return false;
            // The body's children may differ in layer, so only the shape's own body is ruled out
            // here; MayMeet runs per child in addSingleResult.
            if (o->getUserIndex() == kTagDynamicBody) return o->getUserIndex2() != impl->shapes[self].body;
            if (o->getUserIndex() != kTagShape) return false;
            const ShapeRec& other = impl->shapes[o->getUserIndex2()];
            return (triggers || !other.desc.isTrigger) && impl->MayMeet(impl->shapes[self], other);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > kKeepDistance) return 0;
            // Bullet may pass the pair in either order, so the points are swapped when needed to
            // keep pointsOnA on the tested shape.
            const bool selfFirst = w0->getCollisionObject() == selfObj;
            const int other = impl->SlotOfWrapper(selfFirst ? w1 : w0);
            if (other < 0) return 0;
            const ShapeRec& o = impl->shapes[other];
            if ((!triggers && o.desc.isTrigger) || !impl->MayMeet(impl->shapes[self], o)) return 0;
            Touch& t = TouchFor(*out, first, self, uint32_t(other));
            t.distance = std::min(t.distance, float(cp.getDistance()));
            AddPoint(t.pointsOnA, selfFirst ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
            AddPoint(t.pointsOnB, selfFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
            return 0;
        }
    } cb;
    cb.impl = this;
    cb.self = slot;
    cb.selfObj = &obj;
    cb.triggers = includeTriggers;
    cb.out = &out;
    cb.first = out.size();
    // Reports gaps as well as overlaps: a pair 0.01 apart still has to be seen to count as
    // touching.
    cb.m_closestDistanceThreshold = kKeepDistance;
    world.contactTest(&obj, cb);
}

// --- kinematic sweeps ----------------------------------------------------------------------

void PhysicsWorld::Impl::SweepKinematic(uint32_t slot, const btTransform& from, const btTransform& to,
                                        std::vector<Touch>& out) {
    ShapeRec& s = shapes[slot];
    const btConvexShape* cast = s.sweepHull.get();
    // Only a convex shape can be swept. A concave one without a hull adds nothing here and is left
    // to the contact tests in CollectKinematic.
    if (!cast && s.shape->isConvex()) cast = static_cast<const btConvexShape*>(s.shape.get());
    if (!cast) return;

    // Every hit, not only the nearest: the callback never lowers the closest fraction, so Bullet
    // keeps reporting, and we keep the earliest hit of each shape.
    struct Callback : btCollisionWorld::ConvexResultCallback {
        Impl* impl;
        uint32_t self;
        std::vector<Touch>* out;
        size_t first;
        std::vector<float> fractions; // parallel to out[first..]
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kTagDynamicBody) return o->getUserIndex2() != impl->shapes[self].body;
            if (o->getUserIndex() != kTagShape) return false;
            const ShapeRec& other = impl->shapes[o->getUserIndex2()];
            return !other.desc.isTrigger && impl->MayMeet(impl->shapes[self], other);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            // For a compound hit the index is the child; for a mesh it is a triangle, which SlotOf
            // ignores because the object is tagged as a shape.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            const int other = impl->SlotOf(r.m_hitCollisionObject, child);
            if (other >= 0 && !impl->shapes[other].desc.isTrigger &&
                impl->MayMeet(impl->shapes[self], impl->shapes[other])) {
                const size_t before = out->size();
                Touch& t = TouchFor(*out, first, self, uint32_t(other));
                // A new touch gets its own fraction at once, keeping both lists in step for the
                // index taken below.
                if (out->size() > before) fractions.push_back(BT_LARGE_FLOAT);
                float& f = fractions[&t - &(*out)[first]];
                if (r.m_hitFraction < f) {
                    f = r.m_hitFraction;
                    t.distance = -1; // met along the way: touching by definition
                    t.pointsOnA.clear();
                    t.pointsOnB.assign(1, ToGlm(r.m_hitPointLocal)); // Bullet gives this in world space
                    // A fraction for now; the loop after the sweep scales it by the path length,
                    // so 0.25 of 2 units becomes 0.5.
                    t.along = r.m_hitFraction;
                }
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.impl = this;
    cb.self = slot;
    cb.out = &out;
    cb.first = out.size();
    world.convexSweepTest(cast, from, to, cb, 0);
    const float length = (to.getOrigin() - from.getOrigin()).length();
    for (size_t i = cb.first; i < out.size(); ++i) out[i].along *= length;
}

// Runs up to three queries for each solid shape of a moved kinematic body: contacts at the start,
// hits along the way and contacts at the end. Each query merges only its own finds, so a pair may
// appear in out three times, and only the entry from the end keeps holds true.
void PhysicsWorld::Impl::CollectKinematic(std::vector<Touch>& out) {
    for (BodyRec& b : bodies) {
        if (!b.alive || !b.desc.isKinematic) continue;
        const btVector3 travel = b.target.getOrigin() - b.previous.getOrigin();
        const float length = travel.length();
        // A turn on the spot counts as movement too, while a teleported body skips the start and
        // the sweep and is tested only where it lands.
        const bool moved = !b.teleport && (length > 1e-7f || !(b.target.getRotation() == b.previous.getRotation()));
        const btVector3 dir = length > 1e-7f ? travel / length : btVector3(0, 0, 0);
        for (uint32_t slot : b.shapes) {
            ShapeRec& s = shapes[slot];
            if (!s.desc.enabled || s.desc.isTrigger || !s.inWorld) continue;
            // The end pose is read from the object, so it must already have been placed there.
            const btTransform to = s.object->getWorldTransform();
            if (moved) {
                // Rebuilds the object's pose at the previous step. The shape's centre offset is
                // multiplied by builtScale, so a centre of (0, 1, 0) at scale 2 moves it 2 up in
                // its own frame.
                const btTransform from =
                    b.previous * s.local * btTransform(btQuaternion::getIdentity(), ToBt(s.desc.center * s.builtScale));
                // Already touching where it starts (something moved into it, or it was placed there).
                const size_t before = out.size();
                // ContactTest reads the pose from the object, so it is moved to the start and must
                // be put back before the test at the end pose.
                s.object->setWorldTransform(from);
                ContactTest(slot, *s.object, false, out);
                s.object->setWorldTransform(to);
                SweepKinematic(slot, from, to, out);
                for (size_t i = before; i < out.size(); ++i) out[i].holds = false;
            }
            const size_t first = out.size();
            ContactTest(slot, *s.object, false, out);
            if (moved) {
                // Where along the way the resting contact lies, for ordering.
                const btVector3 start = b.previous.getOrigin();
                for (size_t i = first; i < out.size(); ++i) {
                    const float d =
                        out[i].pointsOnB.empty() ? length : float((ToBt(out[i].pointsOnB[0]) - start).dot(dir));
                    // Contact points can lie ahead of or behind the path. With a travel of 2, a
                    // point projected at 3 gives 2 and one at -0.5 gives 0.
                    out[i].along = std::clamp(d, 0.f, length);
                }
            }
        }
    }
}

// --- dynamic manifolds ---------------------------------------------------------------------

void PhysicsWorld::Impl::CollectManifolds(std::vector<Touch>& out) {
    const size_t first = out.size();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Kinematic shapes report through their own queries.
        auto kinematic = [this](const btCollisionObject* o) {
            return o->getUserIndex() == kTagShape && IsKinematicShape(shapes[o->getUserIndex2()]);
        };
        if (kinematic(o0) || kinematic(o1)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Manifolds can keep points whose sides have drifted apart.
            if (pt.getDistance() > kKeepDistance) continue;
            const int a = SlotOf(o0, pt.m_index0), b = SlotOf(o1, pt.m_index1);
            if (a < 0 || b < 0 || shapes[a].desc.isTrigger || shapes[b].desc.isTrigger ||
                !MayMeet(shapes[a], shapes[b]))
                continue;
            Touch* t = nullptr;
            // PairKey ignores order, so points from manifolds that list the pair either way join
            // one touch.
            for (size_t k = first; k < out.size() && !t; ++k)
                if (PairKey(out[k].a, out[k].b) == PairKey(uint32_t(a), uint32_t(b))) t = &out[k];
            if (!t) {
                t = &out.emplace_back();
                t->a = uint32_t(a);
                t->b = uint32_t(b);
                t->distance = BT_LARGE_FLOAT;
            }
            // If the touch holds a = 3, b = 7 and this manifold lists 7 first, its A point belongs
            // in pointsOnB.
            const bool same = t->a == uint32_t(a);
            t->distance = std::min(t->distance, float(pt.getDistance()));
            AddPoint(t->pointsOnA, same ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            AddPoint(t->pointsOnB, same ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
        }
    }
}

// --- triggers ------------------------------------------------------------------------------

void PhysicsWorld::Impl::CollectTriggers() {
    // Writes events directly instead of returning touches: a stay event per touching shape on each
    // call, with no memory of earlier steps. Two overlapping triggers each run their own test, so
    // one pair can give two events.
    std::vector<Touch> touches;
    for (uint32_t slot = 0; slot < shapes.size(); ++slot) {
        ShapeRec& s = shapes[slot];
        if (!s.alive || !s.desc.isTrigger || !s.inWorld) continue;
        touches.clear();
        ContactTest(slot, *s.object, true, touches);
        for (const Touch& t : touches) {
            const ShapeRec& o = shapes[t.b];
            PhysicsEvent e;
            e.kind = PhysicsEvent::TriggerStay;
            // A trigger in a body reports the body's user value; its own stays available as
            // selfShapeUser. The other side is reported by its shape.
            e.selfUser = s.body >= 0 ? bodies[s.body].desc.user : s.desc.user;
            e.selfShapeUser = s.desc.user;
            e.otherUser = o.desc.user;
            e.otherLayer = o.desc.layer;
            e.points = t.pointsOnB;
            e.selfBody = BodyIdOf(s.body);
            e.otherBody = BodyIdOf(o.body);
            e.selfShape = IdOf(slot);
            e.otherShape = IdOf(t.b);
            events.push_back(std::move(e));
        }
    }
}

} // namespace qv
