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

enum Mode { kLit = 0, kUnlit = 1, kParticle = 2 };

Mode ModeOf(const std::string& shading) {
    if (shading == kShadingUnlit) return kUnlit;
    if (shading == kShadingParticleAlphaBlend) return kParticle;
    return kLit; // "Lit/Diffuse", "Lit/DiffuseTint" and names this renderer does not know
}

struct Batch {
    std::uint32_t mesh;
    Mode mode;
    std::uint32_t texture;
    bool mirrored;   // negative scale turns the winding over
    std::size_t first, count;
};

bool Blended(const DrawItem& it, Mode mode) {
    return mode == kParticle || it.color.w < 1.0f || (bool(it.texture) && !it.surfaceTexture);
}

} // namespace

void RenderDevice::Impl::DrawPass(const CameraPass& pass, int tw, int th, bool first) {
    const int vx = int(std::lround(pass.viewport.x * float(tw))), vy = int(std::lround(pass.viewport.y * float(th)));
    const int vw = std::max(1, int(std::lround(pass.viewport.z * float(tw))));
    const int vh = std::max(1, int(std::lround(pass.viewport.w * float(th))));
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    const glm::mat4 viewProj = pass.proj * pass.view;
    const glm::mat4 invView = glm::inverse(pass.view);
    const glm::vec3 camPos(invView[3]);

    // --- clear ---
    if (first && pass.clearToSky) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.prog);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(sky.camPos, 1, glm::value_ptr(camPos));
        const glm::vec4 top = pass.sky.top * pass.sky.tint * 2.0f, bottom = pass.sky.bottom * pass.sky.tint * 2.0f;
        glUniform4f(sky.top, top.x, top.y, top.z, 1.0f);
        glUniform4f(sky.bottom, bottom.x, bottom.y, bottom.z, 1.0f);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    } else if (first) {
        glClearColor(pass.clearColor.x, pass.clearColor.y, pass.clearColor.z, pass.clearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // --- meshes: opaque batches first, then blended ones far to near ---
    std::vector<std::size_t> opaque, blended, skinned;
    for (std::size_t i = 0; i < pass.items.size(); ++i) {
        const DrawItem& it = pass.items[i];
        if (!meshes.count(it.mesh.id)) continue;
        if (it.joints) { // drawn one by one after the opaque batches
            skinned.push_back(i);
            continue;
        }
        (Blended(it, ModeOf(it.shading)) ? blended : opaque).push_back(i);
    }
    auto keyOf = [&](std::size_t i) {
        const DrawItem& it = pass.items[i];
        return std::make_tuple(int(ModeOf(it.shading)), it.mesh.id, it.texture.id, glm::determinant(glm::mat3(it.world)) < 0.0f);
    };
    std::stable_sort(opaque.begin(), opaque.end(), [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
    std::vector<float> eyeZ(pass.items.size(), 0.0f);
    for (std::size_t i : blended) eyeZ[i] = (pass.view * pass.items[i].world[3]).z;
    std::stable_sort(blended.begin(), blended.end(), [&](std::size_t a, std::size_t b) { return eyeZ[a] < eyeZ[b]; });

    std::vector<MeshInstance> instances;
    instances.reserve(opaque.size() + blended.size());
    std::vector<Batch> batches;
    std::size_t mergeFloor = 0; // batches before this index are closed
    auto add = [&](const std::vector<std::size_t>& list) {
        for (std::size_t i : list) {
            const DrawItem& it = pass.items[i];
            instances.push_back(InstanceOf(it));
            const auto [mode, meshId, tex, mirrored] = keyOf(i);
            if (batches.size() > mergeFloor && batches.back().mesh == meshId && batches.back().mode == Mode(mode) &&
                batches.back().texture == tex && batches.back().mirrored == mirrored)
                ++batches.back().count;
            else
                batches.push_back({meshId, Mode(mode), tex, mirrored, instances.size() - 1, 1});
        }
    };
    add(opaque);
    const std::size_t opaqueInstances = instances.size();
    mergeFloor = batches.size(); // blended items never join an opaque batch
    add(blended);

    if (!instances.empty() || !skinned.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
        glUseProgram(mesh.prog);
        glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(mesh.tex, 0);
        const glm::vec3 ld = glm::normalize(pass.light.direction);
        glUniform3fv(mesh.lightDir, 1, glm::value_ptr(ld));
        glUniform3fv(mesh.lightColor, 1, glm::value_ptr(pass.light.color));
        glUniform3fv(mesh.ambient, 1, glm::value_ptr(pass.light.ambient));
        glUniform1f(mesh.rim, pass.light.rim);
        glUniform3fv(mesh.camPos, 1, glm::value_ptr(camPos));
        const glm::vec4 horizon = pass.sky.bottom * pass.sky.tint * 2.0f;
        glUniform1i(mesh.look, quality == RenderQuality::Low ? 0 : 1);
        glUniform3f(mesh.fogColor, horizon.x, horizon.y, horizon.z);
        // Fog only where targets are specks anyway: past 40 units, reaching half at about 270.
        glUniform2f(mesh.fog, 40.0f, 0.003f);
        BindLook(LookOf(quality));
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE0);
        int lastMode = -1;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const Batch& bt = batches[b];
            const bool isBlended = bt.first >= opaqueInstances;
            if (isBlended && !skinned.empty()) {
                DrawSkinned(pass, skinned);
                skinned.clear();
                lastMode = -1;
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                             GL_STREAM_DRAW);
            }
            SetBlending(isBlended);
            if (int(bt.mode) != lastMode) glUniform1i(mesh.mode, bt.mode);
            lastMode = bt.mode;
            // The view mirrors Z, so outward faces appear clockwise on screen.
            glFrontFace(bt.mirrored ? GL_CCW : GL_CW);
            glBindTexture(GL_TEXTURE_2D, ResolveTexture(TextureHandle{bt.texture}));
            const GlMesh& gm = meshes[bt.mesh];
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            SetMeshInstancePointers(bt.first);
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(bt.count));
            ++stats.drawCalls;
            stats.meshInstances += int(bt.count);
            stats.triangles += int(bt.count) * gm.indexCount / 3;
        }
        DrawSkinned(pass, skinned);
        glDepthMask(GL_TRUE);
    }

    // --- polylines and billboards: world-space triangles built on the CPU ---
    glDisable(GL_CULL_FACE);
    std::vector<WorldVertex> verts;
    auto flush = [&](GLuint tex, bool blend) {
        if (verts.empty()) return;
        glUseProgram(simple.prog);
        glUniformMatrix4fv(simple.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(simple.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (blend) {
            glEnable(GL_BLEND);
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

    for (bool blendedLines : {false, true}) {
        for (const Polyline& line : pass.lines) {
            if ((line.color.w < 1.0f) != blendedLines || line.points.size() < 2) continue;
            const std::size_t n = line.points.size();
            const std::size_t segs = line.loop ? n : n - 1;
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
                verts.insert(verts.end(), {{a - sa, {0, 0}, c}, {b - sb, {1, 0}, c}, {b + sb, {1, 1}, c},
                                           {a - sa, {0, 0}, c}, {b + sb, {1, 1}, c}, {a + sa, {0, 1}, c}});
            }
        }
        flush(white, blendedLines);
    }

    if (!pass.billboards.empty()) {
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
            if (tex != current) {
                flush(current, true);
                current = tex;
            }
            const float a = glm::radians(bb.rotation), c = std::cos(a), s = std::sin(a);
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
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace qv
