/*
 * Builds the triangles of the primitive shapes, names a shape with a text key, and checks or
 * completes meshes. BuildPrimitive clamps the counts, then passes one Builder to the helpers for
 * the shape's parts; they append to the same MeshData, so their indices start from the vertex
 * count they find. They hand Builder an outward direction and leave the winding to it. Texture
 * coordinates come last because they are read off the finished positions.
 */
#include "render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

namespace qv {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Appends to a mesh it does not own. Positions and normals are pushed together, so their counts
// stay equal as ValidateMesh demands.
struct Builder {
    MeshData& m;
    std::uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        return std::uint32_t(m.positions.size() - 1);
    }
    // Adds a triangle, turning it if needed so that it faces along `out`.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 out) {
        // The cross product points out of a front face, so a negative dot with `out` means the
        // corners wind backwards; swapping two of them reverses the winding.
        const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::dot(n, out) < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // A quad a-b-c-d (in ring order) facing along `out`.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, glm::vec3 out) {
        Tri(a, b, c, out);
        Tri(a, c, d, out);
    }
};

glm::vec3 Around(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

// Each of the six faces gets its own four corners, 24 vertices in all, since a shared corner could
// hold only one normal and the edges would be shaded round.
void BuildBox(Builder& b, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sgn : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sgn;
            // The two axes that span the face, taken cyclically: for axis 1 (Y), u is 2 (Z) and v
            // is 0 (X).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::uint32_t idx[4];
            const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                glm::vec3 p(0.0f);
                p[axis] = sgn * h[axis];
                p[u] = cu[i] * h[u];
                p[v] = cv[i] * h[v];
                idx[i] = b.Vertex(p, n);
            }
            b.Quad(idx[0], idx[1], idx[2], idx[3], n);
        }
    }
}

// Latitude bands between polar angles theta0..theta1 of a sphere of `radius` centred at `centre`.
void BuildSphereBand(Builder& b, float radius, glm::vec3 centre, float theta0, float theta1, int segs, int bands) {
    const std::uint32_t base = std::uint32_t(b.m.positions.size());
    // Angles are measured from +Y. s runs to segs inclusive, so the first column is repeated at
    // the seam: 32 segments and 16 bands give 17 rows of 33, 561 vertices.
    for (int r = 0; r <= bands; ++r) {
        const float th = theta0 + (theta1 - theta0) * float(r) / float(bands);
        for (int s = 0; s <= segs; ++s) {
            const float ph = kTau * float(s) / float(segs);
            const glm::vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
            b.Vertex(centre + n * radius, n);
        }
    }
    const int row = segs + 1;
    for (int r = 0; r < bands; ++r) {
        for (int s = 0; s < segs; ++s) {
            const std::uint32_t a = base + std::uint32_t(r * row + s), c = a + std::uint32_t(row);
            // The normals of two opposite corners add up to a direction out of the middle of the
            // quad.
            const glm::vec3 out = b.m.normals[a] + b.m.normals[c + 1];
            // Skip the degenerate half of quads that touch a pole.
            if (glm::length(b.m.positions[a] - b.m.positions[a + 1]) > 1e-7f) b.Tri(a, a + 1, c + 1, out);
            // In a band that ends at the lower pole it is the edge c to c + 1 that shrinks to a
            // point. The float sine of pi is not exactly 0, so those corners only nearly meet,
            // hence a tolerance instead of an equality test.
            if (glm::length(b.m.positions[c] - b.m.positions[c + 1]) > 1e-7f) b.Tri(a, c + 1, c, out);
        }
    }
}

// A flat ring in a plane through `centre` with normal n (rInner 0 = a filled disc).
void BuildRing(Builder& b, glm::vec3 centre, glm::vec3 n, glm::vec3 axisU, glm::vec3 axisV, float rInner, float rOuter,
               int segs) {
    // A disc is a fan around one centre vertex; the ring code below with radius 0 would add a
    // zero-area triangle per segment.
    if (rInner <= 0.0f) {
        const std::uint32_t c = b.Vertex(centre, n);
        const std::uint32_t first = std::uint32_t(b.m.positions.size());
        for (int s = 0; s <= segs; ++s) {
            const float a = kTau * float(s) / float(segs);
            b.Vertex(centre + (axisU * std::cos(a) + axisV * std::sin(a)) * rOuter, n);
        }
        for (int s = 0; s < segs; ++s) b.Tri(c, first + std::uint32_t(s), first + std::uint32_t(s + 1), n);
        return;
    }
    const std::uint32_t first = std::uint32_t(b.m.positions.size());
    for (int s = 0; s <= segs; ++s) {
        const float a = kTau * float(s) / float(segs);
        const glm::vec3 dir = axisU * std::cos(a) + axisV * std::sin(a);
        b.Vertex(centre + dir * rInner, n);
        b.Vertex(centre + dir * rOuter, n);
    }
    for (int s = 0; s < segs; ++s) {
        // Vertices alternate inner and outer, so segment s starts at 2 * s. The quad takes i0 + 3
        // before i0 + 2 to keep its corners in ring order.
        const std::uint32_t i0 = first + std::uint32_t(2 * s);
        b.Quad(i0, i0 + 1, i0 + 3, i0 + 2, n);
    }
}

// The side wall of a (possibly tapered) tube along Y from y0 (radius r0) to y1 (radius r1).
void BuildWall(Builder& b, float y0, float r0, float y1, float r1, int segs) {
    const std::uint32_t first = std::uint32_t(b.m.positions.size());
    // Needs y1 above y0. For a cone of radius 0.5 and height 1 the slope is 0.5, and the normal
    // (1, 0.5) is perpendicular to the wall's edge (-0.5, 1).
    const float slope = (r0 - r1) / (y1 - y0); // normal leans up as the wall narrows
    for (int s = 0; s <= segs; ++s) {
        const glm::vec3 dir = Around(kTau * float(s) / float(segs));
        const glm::vec3 n = glm::normalize(dir + glm::vec3(0.0f, slope, 0.0f));
        b.Vertex(dir * r0 + glm::vec3(0, y0, 0), n);
        b.Vertex(dir * r1 + glm::vec3(0, y1, 0), n);
    }
    for (int s = 0; s < segs; ++s) {
        const std::uint32_t i0 = first + std::uint32_t(2 * s);
        // The flat facet faces half a step round from this normal. Even at the minimum of 3
        // segments that is 60 degrees, so the sign test in Tri still picks the right side.
        const glm::vec3 out = b.m.normals[i0];
        // At radius 0 the two upper corners coincide, so one triangle per segment is enough. The
        // tip vertices stay separate because their normals differ.
        if (r1 > 0.0f) b.Quad(i0, i0 + 2, i0 + 3, i0 + 1, out);
        else b.Tri(i0, i0 + 2, i0 + 1, out);
    }
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 2.0 gives "2".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

} // namespace

// The factories set only the fields their kind uses and leave the rest at the defaults, so equal
// arguments give descriptions that compare equal.
PrimitiveDesc PrimitiveDesc::Box(glm::vec3 size) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Box;
    d.size = size;
    return d;
}
PrimitiveDesc PrimitiveDesc::Sphere(float radius, int segments, int rings) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Sphere;
    d.radius = radius;
    d.segments = segments;
    d.rings = rings;
    return d;
}
PrimitiveDesc PrimitiveDesc::Cylinder(float radius, float height, int segments) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Cylinder;
    d.radius = radius;
    d.height = height;
    d.segments = segments;
    return d;
}
PrimitiveDesc PrimitiveDesc::Cone(float radius, float height, int segments) {
    PrimitiveDesc d = Cylinder(radius, height, segments);
    d.kind = PrimitiveShape::Cone;
    return d;
}
PrimitiveDesc PrimitiveDesc::Capsule(float radius, float height, int segments, int rings) {
    PrimitiveDesc d = Cylinder(radius, height, segments);
    d.kind = PrimitiveShape::Capsule;
    d.rings = rings;
    return d;
}
PrimitiveDesc PrimitiveDesc::Disc(float radius, int segments) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Disc;
    d.radius = radius;
    d.segments = segments;
    return d;
}
PrimitiveDesc PrimitiveDesc::Annulus(float inner, float outer, int segments) {
    PrimitiveDesc d = Disc(outer, segments);
    d.kind = PrimitiveShape::Annulus;
    d.innerRadius = inner;
    return d;
}
PrimitiveDesc PrimitiveDesc::Plane(float width, float depth) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Plane;
    d.size = {width, 0.0f, depth};
    return d;
}
PrimitiveDesc PrimitiveDesc::Quad(float width, float height) {
    PrimitiveDesc d;
    d.kind = PrimitiveShape::Quad;
    d.size = {width, height, 0.0f};
    return d;
}

MeshData BuildPrimitive(const PrimitiveDesc& d) {
    MeshData m;
    Builder b{m};
    // Three segments are the fewest that enclose an area. PrimitiveKey repeats both clamps, so the
    // two must change together.
    const int segs = std::max(3, d.segments);
    const int rings = std::max(2, d.rings);
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    switch (d.kind) {
    case PrimitiveShape::Box: BuildBox(b, d.size); break;
    case PrimitiveShape::Sphere:
        BuildSphereBand(b, d.radius, glm::vec3(0.0f), 0.0f, glm::pi<float>(), segs, rings);
        break;
    case PrimitiveShape::Cylinder: {
        const float h = d.height * 0.5f;
        // Wall and caps do not share their rim vertices, which keeps the edge sharp. With 32
        // segments that is 66 for the wall and 34 per cap.
        BuildWall(b, -h, d.radius, h, d.radius, segs);
        BuildRing(b, {0, h, 0}, Y, X, Z, 0.0f, d.radius, segs);
        BuildRing(b, {0, -h, 0}, -Y, X, Z, 0.0f, d.radius, segs);
        break;
    }
    case PrimitiveShape::Cone: {
        const float h = d.height * 0.5f;
        BuildWall(b, -h, d.radius, h, 0.0f, segs);
        BuildRing(b, {0, -h, 0}, -Y, X, Z, 0.0f, d.radius, segs);
        break;
    }
    case PrimitiveShape::Capsule: {
        const float r = d.radius;
        // Radius 0.5 and height 2 give half 0.5, and the caps add 0.5 at each end. A height below
        // twice the radius gives 0, which leaves a sphere of the full radius.
        const float half = std::max(d.height * 0.5f - r, 0.0f); // half length of the straight part
        const float hp = glm::half_pi<float>();
        BuildSphereBand(b, r, {0, half, 0}, 0.0f, hp, segs, rings);
        // Without a straight part the wall would have no height, and its slope would divide by
        // zero.
        if (half > 0.0f) BuildWall(b, -half, r, half, r, segs);
        // Each cap gets the full number of rings, so a capsule has twice that many bands.
        BuildSphereBand(b, r, {0, -half, 0}, hp, glm::pi<float>(), segs, rings);
        break;
    }
    case PrimitiveShape::Disc: BuildRing(b, glm::vec3(0.0f), -Z, X, Y, 0.0f, d.radius, segs); break;
    case PrimitiveShape::Annulus:
        // An inner radius clamped to 0 makes BuildRing produce a filled disc.
        BuildRing(b, glm::vec3(0.0f), -Z, X, Y, std::clamp(d.innerRadius, 0.0f, d.radius), d.radius, segs);
        break;
    case PrimitiveShape::Plane: {
        const float w = d.size.x * 0.5f, l = d.size.z * 0.5f;
        const auto a = b.Vertex({-w, 0, -l}, Y), c1 = b.Vertex({w, 0, -l}, Y), c2 = b.Vertex({w, 0, l}, Y),
                   c3 = b.Vertex({-w, 0, l}, Y);
        b.Quad(a, c1, c2, c3, Y);
        break;
    }
    case PrimitiveShape::Quad: {
        const float w = d.size.x * 0.5f, h = d.size.y * 0.5f;
        const auto a = b.Vertex({-w, -h, 0}, -Z), c1 = b.Vertex({w, -h, 0}, -Z), c2 = b.Vertex({w, h, 0}, -Z),
                   c3 = b.Vertex({-w, h, 0}, -Z);
        b.Quad(a, c1, c2, c3, -Z);
        break;
    }
    }
    // Flat shapes carry texture coordinates so sprites and decals can use them.
    auto planar = [&](int ax, int ay, float w, float h) {
        // Maps the centred range -w/2..w/2 to 0..1: at width 2, x = -1 gives 0 and x = 1 gives 1.
        // A zero extent yields 0.5 instead of a division by zero.
        for (const auto& p : m.positions)
            m.uvs.push_back({w > 0 ? p[ax] / w + 0.5f : 0.5f, h > 0 ? p[ay] / h + 0.5f : 0.5f});
    };
    // Rings divide by the outer diameter, so a hole cuts the texture's middle out and does not
    // stretch it: x = 0.25 at outer radius 0.5 gives u = 0.75.
    if (d.kind == PrimitiveShape::Quad) planar(0, 1, d.size.x, d.size.y);
    else if (d.kind == PrimitiveShape::Plane) planar(0, 2, d.size.x, d.size.z);
    else if (d.kind == PrimitiveShape::Disc || d.kind == PrimitiveShape::Annulus)
        planar(0, 1, 2 * d.radius, 2 * d.radius);
    return m;
}

// Uses the clamped counts, so descriptions with 1 and 3 segments, which build the same mesh, also
// get the same key.
std::string PrimitiveKey(const PrimitiveDesc& d) {
    const std::string s = " s" + std::to_string(std::max(3, d.segments));
    const std::string k = " k" + std::to_string(std::max(2, d.rings));
    switch (d.kind) {
    case PrimitiveShape::Box: return "box " + Num(d.size.x) + "," + Num(d.size.y) + "," + Num(d.size.z);
    case PrimitiveShape::Sphere: return "sphere r" + Num(d.radius) + s + k;
    case PrimitiveShape::Cylinder: return "cylinder r" + Num(d.radius) + " h" + Num(d.height) + s;
    case PrimitiveShape::Cone: return "cone r" + Num(d.radius) + " h" + Num(d.height) + s;
    case PrimitiveShape::Capsule: return "capsule r" + Num(d.radius) + " h" + Num(d.height) + s + k;
    case PrimitiveShape::Disc: return "disc r" + Num(d.radius) + s;
    case PrimitiveShape::Annulus: return "annulus r" + Num(d.innerRadius) + "-" + Num(d.radius) + s;
    case PrimitiveShape::Plane: return "plane " + Num(d.size.x) + "," + Num(d.size.z);
    case PrimitiveShape::Quad: return "quad " + Num(d.size.x) + "," + Num(d.size.y);
    }
    return "?";
}

// Reports the first problem found. Colours and texture coordinates may be absent, but a partial
// set is refused.
std::string ValidateMesh(const MeshData& m) {
    if (m.positions.empty()) return "mesh has no vertices";
    if (m.normals.size() != m.positions.size())
        return "mesh has " + std::to_string(m.normals.size()) + " normals for " + std::to_string(m.positions.size()) +
               " vertices";
    if (!m.colors.empty() && m.colors.size() != m.positions.size())
        return "mesh has " + std::to_string(m.colors.size()) + " colours for " + std::to_string(m.positions.size()) +
               " vertices";
    if (!m.uvs.empty() && m.uvs.size() != m.positions.size())
        return "mesh has " + std::to_string(m.uvs.size()) + " texture coordinates for " +
               std::to_string(m.positions.size()) + " vertices";
    if (m.joints.size() != m.weights.size() || (!m.joints.empty() && m.joints.size() != m.positions.size()))
        return "mesh has " + std::to_string(m.joints.size()) + " joint sets and " + std::to_string(m.weights.size()) +
               " weight sets for " + std::to_string(m.positions.size()) + " vertices";
    // Joint indices are stored as floats; the negated range test also refuses NaN, which fails
    // both comparisons.
    for (std::size_t i = 0; i < m.joints.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (!(m.joints[i][k] >= 0.0f && m.joints[i][k] < float(kMaxJoints)))
                return "mesh vertex " + std::to_string(i) + " names joint " + std::to_string(m.joints[i][k]) +
                       " (at most " + std::to_string(kMaxJoints) + " joints)";
    if (m.indices.size() % 3 != 0)
        return "mesh index count " + std::to_string(m.indices.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < m.indices.size(); ++i)
        if (m.indices[i] >= m.positions.size())
            return "mesh index " + std::to_string(i) + " = " + std::to_string(m.indices[i]) + " is out of range (" +
                   std::to_string(m.positions.size()) + " vertices)";
    return {};
}

void ComputeNormals(MeshData& m) {
    m.normals.assign(m.positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // Skips bad triangles, so the function can run on a mesh that has not been validated.
        if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
        // Left unnormalised on purpose: its length is twice the triangle's area. Right-angled legs
        // of 1 and 2 add a vector of length 2, legs of 1 and 1 one of length 1.
        const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        m.normals[a] += n;
        m.normals[b] += n;
        m.normals[c] += n;
    }
    for (auto& n : m.normals) {
        // Vertices without triangles, or whose contributions cancel out, have no direction to
        // normalise and get +Y.
        const float l = glm::length(n);
        n = l > 1e-12f ? n / l : glm::vec3(0, 1, 0);
    }
}

} // namespace qv
