/*
 * Predicts what an arrow would hit and score, without firing one. Capture comes first: it records
 * the cameras, the eye, the bow's speed and the wind, flattens the solid colliders on the target
 * layer into shapes, and updates each target's measured velocity. FlightFor turns an aim shift
 * into a straight flight, SolveShift searches for the shift whose flight passes through a point,
 * and Predict runs a flight through the shapes and scores it. These queries read only the last
 * capture, and its shapes point into the live scene, so capture again after the scene changes.
 */
#include "autoplay/ShotModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Games/Player.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/UIManager.h"
#include "components/CameraMapping.h"
#include "components/Collider.h"
#include "components/MeshFilter.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "render/CameraMath.h"

namespace qv::app::autoplay {
namespace {

// Capture makes shapes only from nodes on this layer; an obstacle on another layer does not exist
// for Predict.
constexpr int kTargetLayer = 9;
constexpr float kFullDrawFocal = 50; // the scope's focal length once the bow is fully drawn

// The whole name must be a decimal integer: "10" gives 10, while "", "10a" and a number too big
// for int give nothing.
std::optional<int> NumberName(const std::string& name) {
    int v = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, v);
    if (name.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// The target a shape scores for: the parent up to the great-great-grandparent, as the arrow looks.
TargetPrefab* OwnerOf(const Node* n) {
    // The search starts at the parent, so a TargetPrefab on the shape's own node is not found. The
    // nearest owner wins.
    const Node* level = n->parent();
    for (int i = 0; i < 4 && level; ++i, level = level->parent())
        if (auto* t = level->GetComponent<TargetPrefab>()) return t;
    return nullptr;
}

// --- ray against primitives, in the shape's own space (t is kept by the affine map) ---

std::optional<float> RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    const Vec3 m = o - c;
    // Solves a·t² + 2b·t + cc = 0. The direction is not unit length, so a stays in the formula.
    // From z = -5 at speed 2 toward a radius of 1: a = 4, b = -10, cc = 24, disc = 4, and t = (10
    // - 2) / 4 = 2, which is z = -1.
    const float a = glm::dot(d, d), b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    const float disc = b * b - a * cc;
    if (disc < 0 || a <= 0) return std::nullopt;
    const float s = std::sqrt(disc);
    float t = (-b - s) / a;
    // A negative near root means the ray starts inside or past the sphere; the far root is then
    // the way out, or negative too for a miss.
    if (t < 0) t = (-b + s) / a;
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<float> RayBox(Vec3 o, Vec3 d, Vec3 half) {
    // The ray is inside the box while it is between all three pairs of faces, so the latest entry
    // t0 must not come after the earliest exit t1.
    float t0 = -1e30f, t1 = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by zero. It misses if it starts
        // outside them; otherwise they set no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
            continue;
        }
        float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    if (t1 < 0) return std::nullopt;
    // A start inside the box has a negative entry time, so the exit is reported instead.
    return t0 >= 0 ? t0 : t1;
}

// A finite cylinder along the axis `ax` (caps included), centred on the origin.
std::optional<float> RayCylinder(Vec3 o, Vec3 d, float r, float h, int ax) {
    // The two axes across the cylinder: for ax = 1 (y) they are 2 (z) and 0 (x).
    const int u = (ax + 1) % 3, v = (ax + 2) % 3;
    std::optional<float> best;
    auto keep = [&](float t) {
        if (t >= 0 && (!best || t < *best)) best = t;
    };
    const float a = d[u] * d[u] + d[v] * d[v];
    // A ray along the axis can never cross the side, only the caps below.
    if (a > 1e-12f) {
        const float b = o[u] * d[u] + o[v] * d[v], c = o[u] * o[u] + o[v] * o[v] - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float s = std::sqrt(disc);
            // The side is solved as an endless tube, so both crossings are tested against the
            // height; the near one may lie beyond an end while the far one counts.
            for (float t : {(-b - s) / a, (-b + s) / a})
                if (std::fabs(o[ax] + t * d[ax]) <= h / 2) keep(t);
        }
    }
    if (std::fabs(d[ax]) > 1e-12f)
        for (float cap : {-h / 2, h / 2}) {
            const float t = (cap - o[ax]) / d[ax];
            const float pu = o[u] + t * d[u], pv = o[v] + t * d[v];
            if (pu * pu + pv * pv <= r * r) keep(t);
        }
    return best;
}

// The Möller–Trumbore test on each index triple, keeping the earliest hit; u and v are the hit's
// weights along the two edges.
std::optional<float> RayTriangles(Vec3 o, Vec3 d, const std::vector<Vec3>& vs, const std::vector<int>& is) {
    std::optional<float> best;
    for (size_t i = 0; i + 2 < is.size(); i += 3) {
        const int ia = is[i], ib = is[i + 1], ic = is[i + 2];
        // A triple with an index outside the vertex list is skipped rather than read.
        if (ia < 0 || ib < 0 || ic < 0 || size_t(std::max({ia, ib, ic})) >= vs.size()) continue;
        const Vec3 e1 = vs[ib] - vs[ia], e2 = vs[ic] - vs[ia];
        const Vec3 p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        // Only a ray nearly parallel to the triangle is dropped. The sign of det is not tested, so
        // both faces can be hit.
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 s = o - vs[ia];
        const float u = glm::dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det;
        if (v < 0 || u + v > 1) continue;
        const float t = glm::dot(e2, q) / det;
        if (t >= 0 && (!best || t < *best)) best = t;
    }
    return best;
}

} // namespace

float Shape::Extent() const {
    // The lengths of the matrix's columns are the world scale along each local axis; round shapes
    // use their mean.
    const Vec3 s(glm::length(Vec3(localToWorld[0])), glm::length(Vec3(localToWorld[1])),
                 glm::length(Vec3(localToWorld[2])));
    const float k = (s.x + s.y + s.z) / 3;
    switch (kind) {
    case Box: {
        Vec3 e = size * s;
        float a[3] = {e.x, e.y, e.z};
        // World sides of 4, 0.2 and 2 sort to 0.2, 2, 4, and the middle one gives an extent of 1.
        // The thinnest side is taken as the depth.
        std::sort(a, a + 3);
        return a[1] / 2; // the narrower of the two faces it can show
    }
    case Sphere:
    case Disc:
    case Annulus: return radius * k;
    case Cylinder: return std::min(radius, height / 2) * k;
    case Capsule: return radius * k;
    case Plane:
    case Quad: return std::min(size.x, axis == 1 ? size.z : size.y) / 2 * k;
    case Triangles: return 0.25f * k;
    }
    return 0.25f;
}

// --- capture ---

bool ShotModel::Capture(const Node* root) {
    const Player* p = Player::_inst;
    // Returns before anything is written, so a failed capture leaves the previous one in place.
    if (!p || !p->WorldCamera || !p->AimCamera || !p->MagnifierMass || !p->Ga_AimToWorld || !p->Ga_ArrowBorn)
        return false;
    auto take = [](const Camera& c, Cam& out) {
        out.params = CameraParamsOf(c);
        out.pos = c.node()->position();
        out.rot = c.node()->rotation();
    };
    take(*p->WorldCamera, world_);
    take(*p->AimCamera, scope_);
    // The aim is taken at full draw: the world view zoomed to the scope's magnification.
    world_.params.sensorSize.x = DataManager::_inst ? DataManager::_inst->GetMagnifierDistance() : 36.0f;
    scope_.params.focalLength = kFullDrawFocal;
    magnifier_ = p->MagnifierMass->position();
    eye_ = p->Ga_AimToWorld->position();
    // Only the distance from eye to spawn point is kept, in world units, because FlightFor lays it
    // along whichever direction it is asked about.
    bornDistance_ = glm::length(p->Ga_ArrowBorn->localPosition * p->Ga_AimToWorld->lossyScale());
    speed_ = (DataManager::_inst ? DataManager::_inst->GetBowPower() : 1.0f) * 100;
    const float influence = ConfigureManager::_inst ? ConfigureManager::_inst->WindInfluence : 1.0f;
    const float share = DataManager::_inst ? DataManager::_inst->GetWindCost() : 1.0f;
    drift_ = Vec2(p->WindVector.x, p->WindVector.y) * 0.05f * influence * share;
    if (UIManager::_inst && UIManager::_inst->GM_NoWind) drift_ = Vec2(0);
    screenW_ = float(platform::ScreenWidth());
    screenH_ = float(platform::ScreenHeight());

    shapes_.clear();
    std::vector<const Node*> stack{root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        // Children are queued before the layer test, so a target under a node on another layer is
        // still reached.
        for (int i = 0; i < n->childCount(); ++i) stack.push_back(n->GetChild(i));
        if (n->layer != kTargetLayer) continue;
        for (const auto& c : n->components()) {
            auto* col = dynamic_cast<const Collider*>(c.get());
            if (!col || !col->enabled() || col->isTrigger) continue;
            Shape s;
            s.node = n;
            s.target = OwnerOf(n);
            if (s.target && s.target->Shooted) continue; // finished targets let the arrow fly on
            if (auto* b = dynamic_cast<const BoxCollider*>(col)) {
                s.kind = Shape::Box, s.center = b->center, s.size = b->size;
            } else if (auto* sp = dynamic_cast<const SphereCollider*>(col)) {
                s.kind = Shape::Sphere, s.center = sp->center, s.radius = sp->radius;
            } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
                s.kind = Shape::Capsule, s.center = cap->center, s.radius = cap->radius, s.height = cap->height,
                s.axis = cap->direction;
            } else if (dynamic_cast<const MeshCollider*>(col)) {
                // A mesh collider takes its form from the MeshFilter on the same node; without one
                // it gives no shape.
                const MeshFilter* f = n->GetComponent<MeshFilter>();
                if (!f) continue;
                const Mesh& m = f->mesh;
                s.size = m.size, s.radius = m.radius, s.innerRadius = m.innerRadius, s.height = m.height;
                switch (m.kind) {
                case PrimitiveKind::Box: s.kind = Shape::Box; break;
                case PrimitiveKind::Sphere: s.kind = Shape::Sphere; break;
                case PrimitiveKind::Cylinder: s.kind = Shape::Cylinder; break;
                case PrimitiveKind::Cone: s.kind = Shape::Cylinder, s.radius *= 0.6f; break; // near enough
                case PrimitiveKind::Capsule: s.kind = Shape::Capsule; break;
                case PrimitiveKind::Disc: s.kind = Shape::Disc; break;
                case PrimitiveKind::Annulus: s.kind = Shape::Annulus; break;
                case PrimitiveKind::Plane: s.kind = Shape::Plane; break;
                case PrimitiveKind::Quad: s.kind = Shape::Quad; break;
                case PrimitiveKind::Triangles:
                    // These point at the mesh's own arrays, so the shape is valid only while that
                    // mesh lives.
                    s.kind = Shape::Triangles, s.vertices = &m.vertices, s.indices = &m.indices;
                    break;
                }
            } else {
                continue;
            }
            s.localToWorld = n->localToWorldMatrix();
            // Inverted once here because Predict needs it for every flight, and Choose tries many
            // flights per target.
            s.worldToLocal = glm::inverse(s.localToWorld);
            shapes_.push_back(s);
        }
    }

    // Target velocities, from the last capture of an earlier frame.
    const long long frame = Time::frameCount();
    // Built afresh, so a target with no shape in this capture is forgotten and starts again from
    // zero velocity.
    std::vector<Track> next;
    for (const Shape& s : shapes_) {
        // A target made of many shapes gets a single track.
        if (!s.target || std::any_of(next.begin(), next.end(), [&](const Track& k) { return k.target == s.target; }))
            continue;
        const Vec3 pos = s.target->node()->position();
        Track k{s.target, pos, Vec3(0), frame};
        auto old = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.target == s.target; });
        if (old != tracks_.end()) {
            // A second capture in the same frame has no time elapsed to divide by, so the first
            // measurement stands.
            if (old->frame == frame) k = *old;
            else if (Time::deltaTime() > 0) {
                // Smoothed over about half a second: a hop or a bob averages out, a slide does not.
                const float dt = Time::deltaTime() * float(frame - old->frame);
                const Vec3 now = (pos - old->position) / dt;
                // At 1/60 s the weight is about 0.033: a target starting to slide at 3 units per
                // second reads 0.1 after one frame. A gap of half a second or more replaces the
                // old value outright.
                k.velocity = old->velocity + (now - old->velocity) * std::min(1.0f, dt / 0.5f);
            } else k.velocity = old->velocity; // frozen (an arrow in flight, a pause): keep what was measured
        }
        next.push_back(k);
    }
    tracks_ = std::move(next);
    return true;
}

Vec3 ShotModel::VelocityOf(const TargetPrefab* t) const {
    for (const Track& k : tracks_)
        if (k.target == t) return k.velocity;
    // An untracked target counts as standing still.
    return Vec3(0);
}

// --- flight ---

Flight ShotModel::FlightFor(Vec2 shift, float windBelief) const {
    // The scope's lens takes up to 0.3 of shift per axis and the world camera the rest. A shift of
    // (0.5, -0.1) splits into (0.3, -0.1) and (0.2, 0).
    const Vec2 inner = glm::clamp(shift, Vec2(-0.3f), Vec2(0.3f));
    CameraParams scope = scope_.params, world = world_.params;
    scope.lensShift = -inner;
    world.lensShift = shift - inner;
    // Finds where the magnifier appears on screen through the scope, then sends that pixel out 200
    // deep through the world camera; the arrow heads from the eye to that point.
    const Vec3 m = WorldToScreenPoint(scope, scope_.pos, scope_.rot, magnifier_, screenW_, screenH_);
    const Vec3 cube = ScreenToWorldPoint(world, world_.pos, world_.rot, {m.x, m.y, 200}, screenW_, screenH_);
    Vec3 dir = cube - eye_;
    // Normalizing a zero vector would give NaN, so straight ahead stands in for it.
    if (glm::dot(dir, dir) < 1e-12f) dir = Vec3(0, 0, 1);
    dir = glm::normalize(dir);
    const Quat q = LookRotation(dir, Vec3(0, 1, 0));
    Flight f;
    f.origin = eye_ + dir * bornDistance_;
    // The arrow flies along the spawn node's forward and drifts along its right and up.
    const Vec2 drift = drift_ * windBelief;
    // Wind acts along the arrow's own right and up, so it turns with the aim. Nothing changes the
    // velocity in flight, which is why one ray per shape is enough.
    f.velocity = dir * speed_ + (q * Vec3(1, 0, 0)) * drift.x + (q * Vec3(0, 1, 0)) * drift.y;
    return f;
}

Vec2 ShotModel::SolveShift(Vec3 point, Vec2 guess, float windBelief) const {
    // How far the flight passes from the point, in x and y, when it reaches the point's depth.
    auto miss = [&](Vec2 s) {
        const Flight f = FlightFor(s, windBelief);
        const float t = std::fabs(f.velocity.z) > 1e-6f ? (point.z - f.origin.z) / f.velocity.z : 0;
        const Vec3 at = f.origin + f.velocity * t;
        return Vec2(at.x - point.x, at.y - point.y);
    };
    Vec2 s = glm::clamp(guess, Vec2(-0.8f), Vec2(0.8f));
    const float h = 1e-4f;
    // Newton's method in two dimensions. Each round measures the slopes by nudging the shift by h
    // on each axis, then steps to where the miss would be zero.
    for (int i = 0; i < 8; ++i) {
        const Vec2 r = miss(s);
        // The miss is squared here, so this stops at 0.00001 units.
        if (glm::dot(r, r) < 1e-10f) break;
        const Vec2 jx = (miss(s + Vec2(h, 0)) - r) / h, jy = (miss(s + Vec2(0, h)) - r) / h;
        const float det = jx.x * jy.y - jy.x * jx.y;
        // The slopes give no usable direction, so the best shift so far is kept.
        if (std::fabs(det) < 1e-12f) break;
        // Solve [jx jy] ds = -r.
        const Vec2 ds{(-r.x * jy.y + r.y * jy.x) / det, (-jx.x * r.y + jx.y * r.x) / det};
        // A point out of reach still yields a shift within ±0.8, so a result is no proof of a hit;
        // Predict tells.
        s = glm::clamp(s + ds, Vec2(-0.8f), Vec2(0.8f));
    }
    return s;
}

// --- what a flight hits ---

std::optional<float> ShotModel::Intersect(const Shape& s, Vec3 o, Vec3 d) const {
    o -= s.center;
    switch (s.kind) {
    case Shape::Box: return RayBox(o, d, s.size / 2.0f);
    case Shape::Sphere: return RaySphere(o, d, Vec3(0), s.radius);
    case Shape::Cylinder: return RayCylinder(o, d, s.radius, s.height, 1);
    case Shape::Capsule: {
        // A height of 2 and radius of 0.5 leave a body of 1 with end spheres at ±0.5. A height
        // under two radii leaves a plain sphere.
        const float body = std::max(0.0f, s.height - 2 * s.radius);
        std::optional<float> best = RayCylinder(o, d, s.radius, body, s.axis);
        Vec3 cap(0);
        for (float side : {-1.0f, 1.0f}) {
            cap[s.axis] = side * body / 2;
            if (auto t = RaySphere(o, d, cap, s.radius); t && (!best || *t < *best)) best = t;
        }
        return best;
    }
    case Shape::Disc:
    case Shape::Annulus:
    case Shape::Plane: {
        // These flat shapes lie in local y = 0, and a ray running along that plane never meets it.
        if (std::fabs(d.y) < 1e-12f) return std::nullopt;
        const float t = -o.y / d.y;
        if (t < 0) return std::nullopt;
        const Vec3 p = o + d * t;
        if (s.kind == Shape::Plane) {
            if (std::fabs(p.x) > s.size.x / 2 || std::fabs(p.z) > s.size.z / 2) return std::nullopt;
            return t;
        }
        const float r2 = p.x * p.x + p.z * p.z;
        if (r2 > s.radius * s.radius) return std::nullopt;
        // An arrow through the ring's hole flies on to whatever is behind.
        if (s.kind == Shape::Annulus && r2 < s.innerRadius * s.innerRadius) return std::nullopt;
        return t;
    }
    case Shape::Quad: {
        // A quad lies in local z = 0, unlike the flat shapes above.
        if (std::fabs(d.z) < 1e-12f) return std::nullopt;
        const float t = -o.z / d.z;
        if (t < 0) return std::nullopt;
        const Vec3 p = o + d * t;
        if (std::fabs(p.x) > s.size.x / 2 || std::fabs(p.y) > s.size.y / 2) return std::nullopt;
        return t;
    }
    case Shape::Triangles:
        if (!s.vertices || !s.indices) return std::nullopt;
        // Puts back the centre taken off above, since the vertices are already in the node's
        // space.
        return RayTriangles(o + s.center, d, *s.vertices, *s.indices);
    }
    return std::nullopt;
}

float ShotModel::ValueOf(TargetPrefab* t, const std::vector<const Shape*>& touched) const {
    if (t->ScoringRing) {
        int best = 0;
        // Rings are worth the number in their node's name, and the best one touched counts: "8"
        // and "10" together give 10. Other names add nothing.
        for (const Shape* s : touched)
            if (auto v = NumberName(s->node->name)) best = std::max(best, *v);
        return float(best);
    }
    if (t->Animal) {
        int best = 0;
        const Node* root = t->node();
        for (const Shape* s : touched) {
            const Node* group = s->node->parent();
            if (!group) continue;
            const Node* grand = group->parent();
            // An animal's points are in the name of the shape's parent, which must sit one or two
            // levels below the target's node; deeper or shallower groups are ignored.
            if (grand != root && (!grand || grand->parent() != root)) continue;
            if (auto v = NumberName(group->name)) best = std::max(best, *v);
        }
        return float(best);
    }
    const TargetAnimation* motion = t->node()->GetComponent<TargetAnimation>();
    if (motion && motion->newType == NewType::人质A) {
        // One hostage shape among those touched outweighs the target's score.
        for (const Shape* s : touched)
            if (s->node->name == "Hostage") return -100;
        return float(t->Score);
    }
    return float(t->Score);
}

ShotOutcome ShotModel::Predict(const Flight& f, float lead) const {
    struct Touch {
        float t;
        const Shape* shape;
    };
    std::vector<Touch> touches;
    for (const Shape& s : shapes_) {
        Vec3 o = f.origin;
        // Moving the ray back equals moving the target forward, with no new matrix: at 2 units per
        // second and a lead of 0.5 s the ray starts 1 unit behind. Movement during the flight
        // itself is not included.
        if (s.target && lead > 0) o -= VelocityOf(s.target) * lead;
        // The direction has w = 0, so translation leaves it alone, and it is not normalized. That
        // keeps t in seconds of flight for every shape whatever its scale, so the sort below can
        // compare them.
        const Vec3 lo = Vec3(s.worldToLocal * Vec4(o, 1)), ld = Vec3(s.worldToLocal * Vec4(f.velocity, 0));
        if (auto t = Intersect(s, lo, ld)) touches.push_back({*t, &s});
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.t < b.t; });
    ShotOutcome out;
    std::vector<const TargetPrefab*> passed; // balloons the arrow has popped on its way
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch& first = touches[i];
        TargetPrefab* t = first.shape->target;
        // Later shapes of a popped balloon must not score twice. Shapes without a target are never
        // skipped, as they end the flight.
        if (std::find(passed.begin(), passed.end(), t) != passed.end() && t) continue;
        // Records the first thing touched, even if a later target supplies the value.
        if (!out.shape) out.shape = first.shape->node;
        if (!t) return out; // the backstop or the ground: whatever was popped on the way counts
        // Shapes of the same target that the arrow reaches within about one physics step.
        std::vector<const Shape*> same;
        // A first touch at 0.400 s gathers this target's shapes up to 0.425 s, so a ring just
        // behind another still counts.
        for (size_t j = i; j < touches.size() && touches[j].t <= first.t + 0.025f; ++j)
            if (touches[j].shape->target == t) same.push_back(touches[j].shape);
        // Values add up along the way: two balloons of 5 and then a ring of 10 make 20, with
        // target left on the last one hit.
        out.value += ValueOf(t, same);
        out.target = t;
        out.miss = false;
        // Only a balloon lets the arrow carry on; any other target ends the flight.
        if (!t->Balloon) return out;
        passed.push_back(t);
    }
    return out;
}

} // namespace qv::app::autoplay
