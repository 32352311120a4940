#pragma once
// What the built-in player knows about a shot before it takes it: where an arrow loosed with a
// given aim offset flies (the same camera math and wind drift the match uses), what it would hit
// first among the targets' collision shapes, and what that hit is worth.
//
//   ShotModel model;
//   model.Capture(scene);                        // once per frame: rig, wind, targets' shapes
//   Vec2 s = model.SolveShift(point, guess);     // the aim offset whose arrow passes through point
//   ShotOutcome o = model.Predict(s);            // what that arrow hits, with the targets as they are now
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/CameraMath.h"
#include "scene/Node.h"

class TargetPrefab;

namespace qv::app::autoplay {

// One collision shape on the target layer, in its node's space.
struct Shape {
    enum Kind { Box, Sphere, Cylinder, Capsule, Disc, Annulus, Plane, Quad, Triangles } kind = Box;
    const Node* node = nullptr;
    TargetPrefab* target = nullptr; // the target it scores for; null for the backstop and the ground
    Mat4 worldToLocal{1};
    Mat4 localToWorld{1};
    Vec3 center{0}; // in the node's space
    Vec3 size{1};   // box full extents; plane/quad extents
    float radius = 0.5f, innerRadius = 0, height = 1;
    int axis = 1; // capsule axis
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
    Vec3 WorldCenter() const { return Vec3(localToWorld * Vec4(center, 1)); }
    float Extent() const; // a rough radius of what the shape shows the archer, world units
};

// The straight flight of an arrow: position(t) = origin + velocity × t.
struct Flight {
    Vec3 origin{0}, velocity{0, 0, 1};
};

struct ShotOutcome {
    TargetPrefab* target = nullptr; // the target the arrow stops at (or the first it scores on)
    const Node* shape = nullptr;    // the first shape it touches
    float value = 0;                // points the shot is expected to score; negative for a hostage
    bool miss = true;
};

class ShotModel {
public:
    // Reads the rig, the equipment's speed and wind share, the wind and every live shape on the
    // target layer. False when there is no match to aim in.
    bool Capture(const Node* sceneRoot);

    // The flight of an arrow loosed at aim offset `shift` once the bow is fully drawn, with the
    // wind scaled by windBelief (1 = the wind as shown).
    Flight FlightFor(Vec2 shift, float windBelief = 1) const;
    // The aim offset whose flight passes through `point` (Newton steps from `guess`).
    Vec2 SolveShift(Vec3 point, Vec2 guess, float windBelief = 1) const;
    // What a flight hits first. Targets listed in `lead` are taken `leadSeconds` ahead along
    // their measured velocity.
    ShotOutcome Predict(const Flight& f, float leadSeconds = 0) const;

    // Velocity of a target, measured between the last two captures.
    Vec3 VelocityOf(const TargetPrefab* t) const;
    const std::vector<Shape>& shapes() const { return shapes_; }
    float arrowSpeed() const { return speed_; }
    Vec3 eye() const { return eye_; }

private:
    std::optional<float> Intersect(const Shape& s, Vec3 o, Vec3 d) const;
    float ValueOf(TargetPrefab* t, const std::vector<const Shape*>& touched) const;

    struct Cam {
        CameraParams params; // the camera as captured; each flight sets its own lens shift
        Vec3 pos{0};
        Quat rot{1, 0, 0, 0};
    };
    Cam world_, scope_;
    Vec3 magnifier_{0}, eye_{0};
    float bornDistance_ = 1;
    float speed_ = 100;
    Vec2 drift_{0}; // sideways and vertical drift speed along the arrow's own axes
    float screenW_ = 540, screenH_ = 960;
    std::vector<Shape> shapes_;
    struct Track {
        const TargetPrefab* target;
        Vec3 position, velocity;
        long long frame;
    };
    std::vector<Track> tracks_;
};

} // namespace qv::app::autoplay
