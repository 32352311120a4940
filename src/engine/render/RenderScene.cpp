// Drawing one camera pass: clear or sky, opaque meshes (instanced by mesh and material),
// polylines, blended meshes far to near, then particle billboards far to near.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "render/RenderDeviceImpl.h"

namespace qv {
namespace {

// The values lead the batch key, so lit opaque batches are built before unlit ones. Particles
// always count as blended and never reach the opaque list.
enum Mode { kLit = 0, kUnlit = 1, kParticle = 2 };

Mode ModeOf(const std::string& shading) {
    if (shading == kShadingUnlit) return kUnlit;
    if (shading == kShadingParticleAlphaBlend) return kParticle;
    return kLit; // "Lit/Diffuse", "Lit/DiffuseTint" and names this renderer does not know
}

// One draw call over a contiguous run of instances. `first` indexes the instance array, not the
// item list, so batches can be reordered without touching the instances.
struct Batch {
    std::uint32_t mesh;
    Mode mode;
    std::uint32_t texture;
    bool mirrored; // negative scale turns the winding over
    std::size_t first, count;
    float nearZ; // eye-space z of its nearest instance's bounds (larger is nearer)
    // mesh 0: small blended meshes already in world space, indices [streamFirst, + streamCount)
    // of the pass's stream, drawn through the identity instance `first`.
    std::size_t streamFirst = 0, streamCount = 0;
};

// The six planes of a view-projection, normalised, for sphere tests.
struct Frustum {
    glm::vec4 planes[6];
    // Each plane is the matrix's last row plus or minus one of the others, giving a value of zero
    // or more on the inner side. Dividing by the normal's length turns that value into a distance,
    // which Touches needs to compare it with a radius. The floor of 1e-20 keeps a degenerate
    // matrix from dividing by zero.
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-20f);
    }
    // Rejects a sphere only when it lies wholly behind one plane. One that is outside near a
    // corner may still pass, which costs a draw but never drops a visible mesh.
    bool Touches(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Decides which list an item joins, and so whether it is sorted by state or by depth. An opaque
// colour is not enough: a texture without surfaceTexture also makes the item blended.
bool Blended(const DrawItem& it, Mode mode) {
    return mode == kParticle || it.color.w < 1.0f || (bool(it.texture) && !it.surfaceTexture);
}

} // namespace

// Fills the sorted lists first, turns them into batches, uploads all instances at once and then
// draws. Since batches refer to instances by index, nothing may be inserted into the middle of the
// instance array. `first` means that the pass owns the colour clear; later passes keep the colour
// already there.
void RenderDevice::Impl::DrawPass(const CameraPass& pass, int tw, int th, bool first, bool depthClean) {
    const int vx = int(std::lround(pass.viewport.x * float(tw))), vy = int(std::lround(pass.viewport.y * float(th)));
    // Viewport values are fractions of the target: a width of 0.5 on 1280 pixels gives 640. The
    // size is kept at one pixel or more, so a tiny fraction never yields an empty viewport.
    const int vw = std::max(1, int(std::lround(pass.viewport.z * float(tw))));
    const int vh = std::max(1, int(std::lround(pass.viewport.w * float(th))));
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor and the depth mask. Without the scissor a
    // clear would wipe the whole target, and with the mask off the depth would not be cleared.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    const glm::mat4 viewProj = pass.proj * pass.view;
    const glm::mat4 invView = glm::inverse(pass.view);
    const glm::vec3 camPos(invView[3]);

    // --- clear ---
    // The sky goes behind the opaque meshes once they are in: only the pixels they left uncovered
    // pass the depth test then, instead of every pixel being shaded twice.
    const bool skyLate = first && pass.clearToSky && submissionWork;
    // Starts true when this pass has no sky to draw, so the later checks need only this flag.
    bool skyDrawn = !(first && pass.clearToSky);
    auto drawSky = [&] {
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        if (skyLate) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // The late sky tests depth without writing it, so blended meshes, lines and billboards
            // are still tested against the opaque geometry alone.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glUseProgram(sky.prog);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(sky.camPos, 1, glm::value_ptr(camPos));
        // Tint is doubled, so 0.5 leaves a colour unchanged and 1.0 doubles it. Alpha is then
        // forced to 1 in the uniforms.
        const glm::vec4 top = pass.sky.top * pass.sky.tint * 2.0f, bottom = pass.sky.bottom * pass.sky.tint * 2.0f;
        glUniform4f(sky.top, top.x, top.y, top.z, 1.0f);
        glUniform4f(sky.bottom, bottom.x, bottom.y, bottom.z, 1.0f);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // Puts back the depth state that mesh drawing expects, since the sky may run between two
        // batches. Culling stays off, and the caller inside the batch loop turns it on again.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        skyDrawn = true;
    };
    // Colour is not cleared here because the sky covers whatever the opaque meshes do not.
    if (first && pass.clearToSky) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (!skyLate) drawSky();
    } else if (first) {
        glClearColor(pass.clearColor.x, pass.clearColor.y, pass.clearColor.z, pass.clearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (!depthClean) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // --- meshes: opaque batches first (near to far), then blended ones far to near ---
    const Frustum frustum(viewProj);
    std::vector<std::size_t> opaque, blended, skinned;
    // Both are indexed by position in pass.items, like the index lists. eyeZ orders blended items
    // by their origin; nearZ orders opaque work by the near side of the bounds, and stays 0 when
    // submissionWork is off.
    std::vector<float> eyeZ(pass.items.size(), 0.0f), nearZ(pass.items.size(), 0.0f);
    for (std::size_t i = 0; i < pass.items.size(); ++i) {
        const DrawItem& it = pass.items[i];
        const auto m = meshes.find(it.mesh.id);
        // Items with an unknown mesh are dropped here, which lets the later meshes[...] lookups
        // rely on an existing entry instead of inserting an empty one.
        if (m == meshes.end()) continue;
        // Skinned ones are drawn one by one after the opaque batches, and never culled: their
        // joints may carry vertices past the rest pose's bounds.
        if (it.joints) {
            skinned.push_back(i);
            continue;
        }
        eyeZ[i] = (pass.view * it.world[3]).z;
        if (submissionWork) {
            const glm::vec3 c(it.world * glm::vec4(m->second.center, 1.0f));
            const glm::mat3 l(it.world);
            // The longest transformed axis scales the radius: with a scale of (1, 3, 2) a radius
            // of 0.5 becomes 1.5, enough to cover the mesh in every direction.
            const float r = m->second.radius *
                            std::sqrt(std::max({glm::dot(l[0], l[0]), glm::dot(l[1], l[1]), glm::dot(l[2], l[2])}));
            if (!frustum.Touches(c, r)) continue;
            // A centre at eye z -10 with radius 2 gives -8, the point closest to the camera.
            nearZ[i] = (pass.view * glm::vec4(c, 1.0f)).z + r; // the eye looks along -z
        }
        (Blended(it, ModeOf(it.shading)) ? blended : opaque).push_back(i);
    }
    // Batch keys, worked out once per item rather than at every comparison of the sort.
    using Key = std::tuple<int, std::uint32_t, std::uint32_t, bool>;
    std::vector<Key> keys(pass.items.size());
    for (const auto* list : {&opaque, &blended})
        for (std::size_t i : *list) {
            const DrawItem& it = pass.items[i];
            keys[i] = {int(ModeOf(it.shading)), it.mesh.id, it.texture.id,
                       glm::determinant(glm::mat3(it.world)) < 0.0f};
        }
    auto keyOf = [&](std::size_t i) { return keys[i]; };
    // Equal keys end up side by side, which is what lets add() merge them by looking only at the
    // last batch. Within a key the nearest item comes first.
    std::stable_sort(opaque.begin(), opaque.end(), [&](std::size_t a, std::size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : nearZ[a] > nearZ[b];
    });
    // Ascending z is far to near: -20 is drawn before -5. Ties keep their submitted order.
    std::stable_sort(blended.begin(), blended.end(), [&](std::size_t a, std::size_t b) { return eyeZ[a] < eyeZ[b]; });

    std::vector<MeshInstance> instances;
    instances.reserve(opaque.size() + blended.size());
    std::vector<Batch> batches;
    std::size_t mergeFloor = 0; // batches before this index are closed
    std::vector<MeshVertex> stream;
    std::vector<std::uint32_t> streamIdx;
    std::size_t identity = 0; // the instance that leaves stream vertices as they are
    // A small blended mesh joins the run of them drawn just before it: its vertices go into the
    // stream in world space with the item's colour, tint and uv rect applied, as the shader would.
    auto streamed = [&](std::size_t i, int mode, std::uint32_t tex) {
        // Returns false when the item must take the instanced path instead; true means that its
        // triangles are already in the stream. Only neighbours in the sorted order are joined, so
        // the far to near order survives.
        const DrawItem& it = pass.items[i];
        const GlMesh& gm = meshes[it.mesh.id];
        if (!submissionWork || gm.smallVerts.empty()) return false;
        if (batches.size() <= mergeFloor || batches.back().mesh != 0 || batches.back().mode != Mode(mode) ||
            batches.back().texture != tex) {
            // The identity instance is added once, with the first streamed mesh, and shared by
            // every stream batch. It is created while blended items are added, so its index also
            // marks those batches as blended in the draw loop.
            if (stream.empty()) {
                identity = instances.size();
                instances.push_back(
                    {glm::mat4(1.0f), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, glm::vec4(1.0f), glm::vec4(0.5f), {0, 0, 1, 1}});
            }
            batches.push_back({0, Mode(mode), tex, false, identity, 1, nearZ[i], streamIdx.size(), 0});
        }
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale,
        // where the plain matrix would tilt them.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.world)));
        const glm::vec4 color = mode == kParticle ? it.color * it.tint * 2.0f : it.color;
        const auto base = std::uint32_t(stream.size());
        for (const MeshVertex& v : gm.smallVerts)
            stream.push_back(
                {glm::vec3(it.world * glm::vec4(v.p, 1.0f)), nm * v.n, v.c * color,
                 glm::mix(glm::vec2(it.uvRect.x, it.uvRect.y), glm::vec2(it.uvRect.z, it.uvRect.w), v.uv)});
        // Stream batches are marked as not mirrored, so a mirrored mesh swaps two indices per
        // triangle instead: with base 4, triangle 0, 1, 2 is stored as 4, 6, 5. Mirrored and plain
        // meshes can then share a batch.
        const bool mirrored = glm::determinant(glm::mat3(it.world)) < 0.0f;
        for (std::size_t t = 0; t + 2 < gm.smallIdx.size(); t += 3) {
            const std::uint32_t a = gm.smallIdx[t], b = gm.smallIdx[t + 1], c = gm.smallIdx[t + 2];
            streamIdx.insert(streamIdx.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
        }
        // Counting to the end of the index list is right because only the last batch ever grows.
        batches.back().streamCount = streamIdx.size() - batches.back().streamFirst;
        return true;
    };
    auto add = [&](const std::vector<std::size_t>& list, bool blendedList) {
        for (std::size_t i : list) {
            const DrawItem& it = pass.items[i];
            const auto [mode, meshId, tex, mirrored] = keyOf(i);
            if (blendedList && streamed(i, mode, tex)) continue;
            instances.push_back(InstanceOf(it));
            if (batches.size() > mergeFloor && batches.back().mesh == meshId && batches.back().mode == Mode(mode) &&
                batches.back().texture == tex && batches.back().mirrored == mirrored)
                ++batches.back().count;
            else batches.push_back({meshId, Mode(mode), tex, mirrored, instances.size() - 1, 1, nearZ[i]});
        }
    };
    // The first item of an opaque batch is its nearest, so the nearZ stored when the batch is
    // opened stands for the whole batch in the sort below.
    add(opaque, false);
    // Near batches first: what they cover fails the depth test before the far ones are shaded.
    if (submissionWork)
        std::stable_sort(batches.begin(), batches.end(),
                         [](const Batch& a, const Batch& b) { return a.nearZ > b.nearZ; });
    // Taken before any blended item is added: a batch whose `first` is at or past this count is
    // blended.
    const std::size_t opaqueInstances = instances.size();
    mergeFloor = batches.size(); // blended items never join an opaque batch
    add(blended, true);

    if (!stream.empty()) {
        // The index buffer binding belongs to the vertex array, so streamVao must be bound before
        // the indices are uploaded.
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.size() * sizeof(MeshVertex)), stream.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(streamIdx.size() * sizeof(std::uint32_t)), streamIdx.data(),
                     GL_STREAM_DRAW);
    }
    if (!instances.empty() || !skinned.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                     GL_STREAM_DRAW);
        this->pass = &pass;
        boundMesh = 0;
        primedMesh.clear();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE0);
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const Batch& bt = batches[b];
            const bool isBlended = bt.first >= opaqueInstances;
            // Skinned meshes go in once, just before the first blended batch, so blended surfaces
            // can show them behind. The instance data is uploaded again afterwards, so the
            // remaining batches find their own instances whatever DrawSkinned left in the buffer.
            if (isBlended && !skinned.empty()) {
                DrawSkinned(pass, skinned);
                skinned.clear();
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                             GL_STREAM_DRAW);
            }
            // The late sky must be in before anything blends over it. It switches program and
            // turns culling off, so both are set up afresh for the batch that follows.
            if (isBlended && !skyDrawn) {
                drawSky();
                boundMesh = 0;
                glEnable(GL_CULL_FACE);
            }
            SetBlending(isBlended);
            UseMesh(bt.mode, false);
            // The view mirrors Z, so outward faces appear clockwise on screen.
            glFrontFace(bt.mirrored ? GL_CCW : GL_CW);
            glBindTexture(GL_TEXTURE_2D, ResolveTexture(TextureHandle{bt.texture}));
            ++stats.drawCalls;
            if (bt.mesh == 0) {
                glBindVertexArray(streamVao);
                // Attribute pointers take the buffer bound when they are set, so instanceVbo is
                // bound first. Starting them at bt.first lets the draw count its instances from
                // zero.
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                SetMeshInstancePointers(bt.first);
                // The offset is in bytes: a streamFirst of 6 starts 24 bytes into the index
                // buffer.
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(bt.streamCount), GL_UNSIGNED_INT,
                                        reinterpret_cast<const void*>(bt.streamFirst * sizeof(std::uint32_t)), 1);
                stats.meshInstances += 1;
                stats.triangles += int(bt.streamCount / 3);
                continue;
            }
            const GlMesh& gm = meshes[bt.mesh];
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            SetMeshInstancePointers(bt.first);
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(bt.count));
            stats.meshInstances += int(bt.count);
            // Three instances of a 36-index mesh count as 36 triangles.
            stats.triangles += int(bt.count) * gm.indexCount / 3;
        }
        // Draws the skinned meshes when no blended batch did so; otherwise the list is already
        // empty.
        DrawSkinned(pass, skinned);
        glDepthMask(GL_TRUE);
    }
    // Covers passes without blended batches, including those with no meshes at all.
    if (!skyDrawn) drawSky();

    // --- polylines and billboards: world-space triangles built on the CPU ---
    glDisable(GL_CULL_FACE);
    std::vector<WorldVertex> verts;
    // Draws and empties the shared vertex list, so callers only append and flush when the texture
    // or blend state changes.
    auto flush = [&](GLuint tex, bool blend) {
        if (verts.empty()) return;
        glUseProgram(simple.prog);
        glUniformMatrix4fv(simple.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(simple.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (blend) {
            glEnable(GL_BLEND);
            // Alpha uses a factor of one so that coverage adds up: 0.5 over 0.5 gives 0.75, where
            // the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glBindVertexArray(worldVao);
        glBindBuffer(GL_ARRAY_BUFFER, worldVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(WorldVertex)), verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
        ++stats.drawCalls;
        stats.triangles += int(verts.size() / 3);
        verts.clear();
    };

    // Opaque lines go first and write depth, then the translucent ones are tested against them.
    // Each round is a single draw.
    for (bool blendedLines : {false, true}) {
        for (const Polyline& line : pass.lines) {
            if ((line.color.w < 1.0f) != blendedLines || line.points.size() < 2) continue;
            const std::size_t n = line.points.size();
            // A loop has one more segment, joining the last point to the first: four points give
            // four segments instead of three.
            const std::size_t segs = line.loop ? n : n - 1;
            // Half-width offset at a point, perpendicular to both the line's direction there and
            // the direction to the camera. Adjoining segments get the same offset at their shared
            // point, so the strip has no gaps at bends. Coinciding neighbours fall back to the x
            // axis, and a line pointing straight at the camera gets zero width instead of a
            // division by zero.
            auto side = [&](std::size_t i) {
                const glm::vec3 p = line.points[i];
                const glm::vec3 prev = (i > 0 || line.loop) ? line.points[(i + n - 1) % n] : p;
                const glm::vec3 next = (i + 1 < n || line.loop) ? line.points[(i + 1) % n] : p;
                glm::vec3 t = next - prev;
                if (glm::dot(t, t) < 1e-12f) t = glm::vec3(1, 0, 0);
                glm::vec3 s = glm::cross(t, camPos - p);
                const float l = glm::length(s);
                return l > 1e-9f ? s / l * (line.width * 0.5f) : glm::vec3(0.0f);
            };
            for (std::size_t i = 0; i < segs; ++i) {
                const std::size_t j = (i + 1) % n;
                const glm::vec3 a = line.points[i], b = line.points[j], sa = side(i), sb = side(j);
                const glm::vec4 c = line.color;
                verts.insert(verts.end(), {{a - sa, {0, 0}, c},
                                           {b - sb, {1, 0}, c},
                                           {b + sb, {1, 1}, c},
                                           {a - sa, {0, 0}, c},
                                           {b + sb, {1, 1}, c},
                                           {a + sa, {0, 1}, c}});
            }
        }
        flush(white, blendedLines);
    }

    if (!pass.billboards.empty()) {
        // The camera's own axes in world space, so billboards lie parallel to the screen.
        const glm::vec3 right(invView[0]), up(invView[1]);
        std::vector<std::size_t> order(pass.billboards.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::vector<float> z(order.size());
        for (std::size_t i = 0; i < z.size(); ++i) z[i] = (pass.view * glm::vec4(pass.billboards[i].position, 1.0f)).z;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return z[a] < z[b]; });
        GLuint current = 0;
        for (std::size_t i : order) {
            const Billboard& bb = pass.billboards[i];
            const GLuint tex = ResolveTexture(bb.texture ? bb.texture : softDot);
            // Depth order forbids grouping by texture, so only neighbours share a draw: textures
            // A, A, B, A take three. The first flush finds an empty list and does nothing.
            if (tex != current) {
                flush(current, true);
                current = tex;
            }
            const float a = glm::radians(bb.rotation), c = std::cos(a), s = std::sin(a);
            // Rotation turns right towards up: at 90 degrees rx points along up and ry along minus
            // right.
            const glm::vec3 rx = (right * c + up * s) * (bb.size.x * 0.5f);
            const glm::vec3 ry = (up * c - right * s) * (bb.size.y * 0.5f);
            const glm::vec3 p = bb.position;
            const glm::vec4 uv = bb.uvRect;
            const WorldVertex v0{p - rx - ry, {uv.x, uv.y}, bb.color}, v1{p + rx - ry, {uv.z, uv.y}, bb.color},
                v2{p + rx + ry, {uv.z, uv.w}, bb.color}, v3{p - rx + ry, {uv.x, uv.w}, bb.color};
            verts.insert(verts.end(), {v0, v1, v2, v0, v2, v3});
        }
        flush(current, true);
    }
    // Leaves depth writes on and the scissor off, so a later clear is neither blocked nor cut to
    // this viewport.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace qv
