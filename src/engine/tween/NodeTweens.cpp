/*
 * Builds tweens that move, turn and scale a node, mostly as a pair of closures handed to the
 * manager: one reads the start value when the tween first runs, the other writes the blend for an
 * eased fraction e. The local axis tweens instead hand over the address of the node's own field.
 * Each builder sets the node as target, so that its tweens can be found by node, and as link, so
 * that a tween ends with the node it writes to.
 */
#include "tween/NodeTweens.h"

#include <cmath>
#include <memory>

#include "scene/Node.h"

namespace qv {

namespace {
TweenManager& M() { return TweenManager::ForNewTween(); }

template <class Get, class Set>
Tween& VecTween(Node* n, Get get, Set set, Vec3 end, float duration) {
    // On the heap because both closures must see one value: the first writes it, the second reads
    // it, and a plain capture would give each its own copy.
    auto start = std::make_shared<Vec3>();
    Tween& t = M().Add(
        duration, [n, start, get] { *start = get(n); },
        [n, start, set, end](float e) { set(n, *start + (end - *start) * e); });
    return t.SetTarget(n).SetLink(n);
}

// Axis tweens keep the other axes at their live values.
template <class Get, class Set>
Tween& AxisTween(Node* n, Get get, Set set, int axis, float end, float duration) {
    auto start = std::make_shared<float>();
    Tween& t = M().Add(
        duration, [n, start, get, axis] { *start = get(n)[axis]; },
        [n, start, get, set, end, axis](float e) {
            // Read afresh on each step, so a DOMoveX and a DOMoveY on one node can run together:
            // each writes back the other's latest value.
            Vec3 v = get(n);
            v[axis] = *start + (end - *start) * e;
            set(n, v);
        });
    return t.SetTarget(n).SetLink(n);
}

Vec3 GetWorld(Node* n) { return n->position(); }
void SetWorld(Node* n, Vec3 v) { n->SetPosition(v); }
Vec3 GetLocal(Node* n) { return n->localPosition; }
void SetLocal(Node* n, Vec3 v) { n->localPosition = v; }

Tween& RotTween(Node* n, const Vec3& endEuler, float duration, RotateMode mode, bool local) {
    // Blends the angles themselves, so an end several turns away is really turned through; a
    // quaternion would keep only the final orientation.
    if (mode == RotateMode::FastBeyond360) {
        auto start = std::make_shared<Vec3>();
        Tween& t = M().Add(
            duration, [n, start, local] { *start = local ? n->localEulerAngles() : n->eulerAngles(); },
            [n, start, endEuler, local](float e) {
                Quat q = EulerToQuat(*start + (endEuler - *start) * e);
                if (local) n->localRotation = q;
                else n->SetRotation(q);
            });
        return t.SetTarget(n).SetLink(n);
    }
    auto start = std::make_shared<Quat>();
    const Quat end = EulerToQuat(endEuler);
    Tween& t = M().Add(
        duration, [n, start, local] { *start = local ? n->localRotation : n->rotation(); },
        [n, start, end, local](float e) {
            // glm::slerp takes the shorter arc: an end three quarters of a turn away is reached by
            // a quarter turn the other way.
            Quat q = glm::slerp(*start, end, e);
            if (local) n->localRotation = q;
            else n->SetRotation(q);
        });
    return t.SetTarget(n).SetLink(n);
}

// Height above the straight path at fraction t: up with OutQuad, down with InQuad in each hop.
// With power 2 and 2 hops, t = 0.125 gives local 0.25 and height 1.5; t = 0.25 gives local 0.5,
// the peak of 2.
float HopOffset(float t, float power, int hops) {
    if (hops <= 0) return 0;
    float u = t * float(hops);
    float local = u - std::floor(u);
    // An ease that overshoots passes t above 1; without this line another hop would begin there.
    if (t >= 1) local = 1;
    if (local < 0.5f) return power * EaseValue(Ease::OutQuad, local * 2);
    return power * (1 - EaseValue(Ease::InQuad, (local - 0.5f) * 2));
}

template <class Get, class Set>
Tween& JumpTween(Node* n, Get get, Set set, Vec3 end, float power, int hops, float duration) {
    auto start = std::make_shared<Vec3>();
    Tween& t = M().Add(
        duration, [n, start, get] { *start = get(n); },
        [n, start, set, end, power, hops](float e) {
            Vec3 v = *start + (end - *start) * e;
            // The hop follows the eased fraction, as the path does, so the ease also sets the pace
            // of the hops.
            v.y += HopOffset(e, power, hops);
            set(n, v);
        });
    return t.SetTarget(n).SetLink(n);
}
} // namespace

Tween& DOMove(Node* n, const Vec3& end, float d) { return VecTween(n, GetWorld, SetWorld, end, d); }
Tween& DOMoveX(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 0, end, d); }
Tween& DOMoveY(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 1, end, d); }
Tween& DOMoveZ(Node* n, float end, float d) { return AxisTween(n, GetWorld, SetWorld, 2, end, d); }
Tween& DOLocalMove(Node* n, const Vec3& end, float d) { return VecTween(n, GetLocal, SetLocal, end, d); }
// Local axes are plain fields of the node.
Tween& DOLocalMoveX(Node* n, float end, float d) {
    // The field lives inside the node, so its address is good only as long as the node; the link
    // ties the tween to that life.
    return M().AddField(d, &n->localPosition.x, end).SetTarget(n).SetLink(n);
}
Tween& DOLocalMoveY(Node* n, float end, float d) {
    return M().AddField(d, &n->localPosition.y, end).SetTarget(n).SetLink(n);
}
Tween& DOLocalMoveZ(Node* n, float end, float d) {
    return M().AddField(d, &n->localPosition.z, end).SetTarget(n).SetLink(n);
}
Tween& DORotate(Node* n, const Vec3& e, float d, RotateMode m) { return RotTween(n, e, d, m, false); }
Tween& DOLocalRotate(Node* n, const Vec3& e, float d, RotateMode m) { return RotTween(n, e, d, m, true); }
Tween& DORotateQuaternion(Node* n, const Quat& end, float d) {
    auto start = std::make_shared<Quat>();
    Tween& t = M().Add(
        d, [n, start] { *start = n->rotation(); },
        [n, start, end](float e) { n->SetRotation(glm::slerp(*start, end, e)); });
    return t.SetTarget(n).SetLink(n);
}
Tween& DOScale(Node* n, const Vec3& end, float d) {
    return VecTween(
        n, [](Node* x) { return x->localScale; }, [](Node* x, Vec3 v) { x->localScale = v; }, end, d);
}
Tween& DOScale(Node* n, float end, float d) { return DOScale(n, Vec3(end), d); }
Tween& DOJump(Node* n, const Vec3& end, float p, int hops, float d) {
    return JumpTween(n, GetWorld, SetWorld, end, p, hops, d);
}
Tween& DOLocalJump(Node* n, const Vec3& end, float p, int hops, float d) {
    return JumpTween(n, GetLocal, SetLocal, end, p, hops, d);
}

} // namespace qv
