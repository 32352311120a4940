// Building ahead what a stage will draw with. A program is cheap to link, but a software
// rasteriser generates the machine code of each program for each GL state it meets (blending,
// the target's formats, the textures' formats and filters, even whether their sides are powers of
// two) at the first draw in that state, and only for the context drawing: tens of milliseconds
// each with a cold shader cache. One draw of a triangle over a 1 x 1 viewport in that state does
// the same work, so the window loop spends frames that draw no world on them (the pixel it leaves
// in the window is cleared by the next frame).
#include <algorithm>

#include "render/RenderDeviceImpl.h"

namespace qv {

std::vector<AheadItem> AheadItems(const LookSettings& look) {
    using K = AheadItem;
    const bool shadows = look.shadowSize > 0 && look.shadowTaps > 0;
    const int taps = shadows ? look.shadowTaps : 0;
    std::vector<int> tapsUsed{taps};
    if (shadows) tapsUsed.push_back(0); // a frame whose cameras all draw into targets has no shadow map
    const K::Target targets[] = {K::Window, K::Scene, K::RenderTarget};

    std::vector<AheadItem> out;
    auto mesh = [&](K::Target t, int mode, bool blend, int tp, bool skinned = false, int texture = 0) {
        out.push_back({K::Mesh, t, blend, skinned, mode, tp, texture});
    };
    // What every stage draws: lit and unlit meshes, opaque and blended, particles, the sky, lines.
    out.push_back({K::Ui, K::Window, true});                 // an untextured quad, as soon as the title is tapped
    out.push_back({K::Ui, K::Window, true, false, 0, 0, 3}); // a camera's picture in the interface
    if (shadows) {
        out.push_back({K::Shadow, K::ShadowMap});
        out.push_back({K::ShadowCopy, K::ShadowMap});
    }
    for (K::Target t : targets) {
        for (int mode : {0, 1})
            for (bool blend : {false, true}) mesh(t, mode, blend, taps);
        mesh(t, 2, true, taps);
        mesh(t, 2, true, taps, false, 1); // the particles' soft dot
        out.push_back({K::Sky, t});
        for (bool blend : {false, true}) out.push_back({K::Lines, t, blend});
    }
    // Screens showing a camera's picture, textured models, then skinned ones, then all of it
    // without the shadow map.
    for (K::Target t : {K::Window, K::Scene})
        for (bool blend : {false, true}) mesh(t, 1, blend, taps, false, 3);
    for (K::Target t : targets)
        for (int texture : {1, 2})
            for (int mode : {0, 1})
                for (bool blend : {false, true}) mesh(t, mode, blend, taps, false, texture);
    if (shadows) out.push_back({K::Shadow, K::ShadowMap, false, true});
    for (int tp : tapsUsed)
        for (K::Target t : targets) {
            for (int mode : {0, 1})
                for (bool blend : {false, true}) mesh(t, mode, blend, tp, true);
            if (tp == taps) continue;
            for (int mode : {0, 1})
                for (bool blend : {false, true}) mesh(t, mode, blend, tp);
            mesh(t, 2, true, tp);
            mesh(t, 2, true, tp, false, 1);
        }
    return out;
}

namespace {
// A 1 x 1 target made as the scene's (see SceneFramebuffer). 0 when the driver refuses.
GLuint TinyTarget(GLuint* rbs, int samples) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rbs);
    if (RenderDevice::Impl::StoreSceneTarget(fbo, rbs[0], rbs[1], samples, 1, 1) == GL_FRAMEBUFFER_COMPLETE) return fbo;
    glDeleteFramebuffers(1, &fbo);
    return 0;
}

Bitmap Grey(int side) {
    Bitmap b;
    b.width = b.height = side;
    b.rgba.assign(std::size_t(side) * std::size_t(side) * 4, 128);
    return b;
}
} // namespace

bool RenderDevice::Impl::CompileNextAhead() {
    const LookSettings look = LookOf(quality);
    if (ahead.quality != int(quality)) {
        ahead.quality = int(quality);
        ahead.items = AheadItems(look);
        ahead.next = 0;
    }
    if (ahead.next >= ahead.items.size()) return false;
    const AheadItem it = ahead.items[ahead.next++];
    const RenderStats kept = stats; // the last frame's figures stay its own

    if (!ahead.vao) { // a rigid and a skinned triangle over the whole viewport, facing the camera
        glGenBuffers(3, ahead.bufs);
        const MeshVertex verts[3] = {{{-1, -1, 0}, {0, 0, -1}, glm::vec4(1), {0, 0}},
                                     {{-1, 3, 0}, {0, 0, -1}, glm::vec4(1), {0, 1}},
                                     {{3, -1, 0}, {0, 0, -1}, glm::vec4(1), {1, 0}}};
        const std::uint32_t idx[3] = {0, 1, 2};
        const glm::vec4 skin[6] = {glm::vec4(0),          glm::vec4(1, 0, 0, 0), glm::vec4(0),
                                   glm::vec4(1, 0, 0, 0), glm::vec4(0),          glm::vec4(1, 0, 0, 0)};
        for (GLuint* vao : {&ahead.vao, &ahead.skinVao}) {
            glGenVertexArrays(1, vao);
            glBindVertexArray(*vao);
            glBindBuffer(GL_ARRAY_BUFFER, ahead.bufs[0]);
            glBufferData(GL_ARRAY_BUFFER, sizeof verts, verts, GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ahead.bufs[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
            MeshAttributes();
        }
        glBindBuffer(GL_ARRAY_BUFFER, ahead.bufs[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof skin, skin, GL_STATIC_DRAW);
        glEnableVertexAttribArray(14);
        glVertexAttribPointer(14, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), nullptr);
        glEnableVertexAttribArray(15);
        glVertexAttribPointer(15, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), (void*)sizeof(glm::vec4));
        glBindVertexArray(0);
    }

    GLuint fbo = 0;
    if (it.target == AheadItem::Scene) { // multisampled as SceneFramebuffer does
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        const int samples = std::min(look.samples, int(most));
        if (!ahead.sceneFbo) ahead.sceneFbo = TinyTarget(ahead.rbs, samples > 1 ? samples : 0);
        fbo = ahead.sceneFbo;
    } else if (it.target == AheadItem::RenderTarget) {
        const auto t = targets.find(ahead.target.id);
        fbo = t == targets.end() ? 0 : t->second.fbo;
    } else if (it.target == AheadItem::ShadowMap) {
        fbo = ShadowMapOf(look.shadowSize) ? shadowMap.still.fbo : 0;
    }
    if (!fbo && it.target != AheadItem::Window) {
        stats = kept;
        return ahead.next < ahead.items.size();
    }
    GLuint texture = white;
    if (it.texture == 3) {
        texture = ResolveTexture(targets.count(ahead.target.id) ? targets[ahead.target.id].color : TextureHandle{});
    } else if (it.texture > 0) {
        TextureHandle& t = ahead.mip[it.texture - 1];
        if (!t) t = MakeTexture(Grey(it.texture == 1 ? 2 : 3), 2);
        texture = ResolveTexture(t);
    }

    // The state each kind of draw is made in (see DrawPass, DrawSkinned, DrawShadowMap, DrawUi).
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, 1, 1);
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const glm::mat4 identity(1.0f);
    // Clip space is world space, so the triangle covers the viewport.
    auto triangle = [&](bool skinned, GLint viewProj, GLint joints) {
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, &identity[0][0]);
        if (skinned) glUniformMatrix4fv(joints, 1, GL_FALSE, &identity[0][0]);
        glBindVertexArray(skinned ? ahead.skinVao : ahead.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const MeshInstance one{glm::mat4(1.0f), {1, 0, 0},    {0, 1, 0},   {0, 0, 1},
                               glm::vec4(1),    glm::vec4(1), {0, 0, 1, 1}};
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof one), &one, GL_STREAM_DRAW);
        SetMeshInstancePointers(0);
        glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    };
    switch (it.kind) {
    case AheadItem::Mesh: {
        const MeshProgram& p = MeshVariant(it.mode, it.skinned, look.linear ? 1 : 0, it.taps);
        glUseProgram(p.prog);
        glUniform1i(p.tex, 0);
        glUniform1i(p.shadowMap, 1);
        if (it.taps > 0 && ShadowMapOf(look.shadowSize)) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap.still.depth);
            glActiveTexture(GL_TEXTURE0);
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        SetBlending(it.blend);
        triangle(it.skinned, p.viewProj, p.joints);
        glFrontFace(GL_CCW);
        break;
    }
    case AheadItem::ShadowCopy: // the still casters' depth under the moving ones (see DrawShadowMap)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowMap.still.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowMap.live.fbo);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        shadowMap.live.meshes.clear(); // what it holds is no longer what it says
        break;
    case AheadItem::Shadow: {
        const ShadowProgram& p = it.skinned ? SkinnedShadow() : shadow;
        if (!p.prog) break;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(p.prog);
        triangle(it.skinned, p.viewProj, p.joints);
        glDisable(GL_POLYGON_OFFSET_FILL);
        break;
    }
    case AheadItem::Sky: // drawn late, behind what the opaque meshes left uncovered
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(sky.prog);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &identity[0][0]);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    case AheadItem::Lines:
    case AheadItem::Ui: {
        const bool ui = it.kind == AheadItem::Ui;
        glDisable(GL_CULL_FACE);
        if (ui) glDisable(GL_DEPTH_TEST);
        SetBlending(it.blend);
        glUseProgram(ui ? this->ui.prog : simple.prog);
        glBindVertexArray(ui ? uiVao : worldVao);
        glBindBuffer(GL_ARRAY_BUFFER, ui ? uiVbo : worldVbo);
        if (ui) {
            glUniform2f(this->ui.viewport, 1.0f, 1.0f);
            const UiVertex v[3] = {
                {{0, 0}, {0, 0}, glm::vec4(1)}, {{2, 0}, {1, 0}, glm::vec4(1)}, {{0, 2}, {0, 1}, glm::vec4(1)}};
            glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        } else {
            glUniformMatrix4fv(simple.viewProj, 1, GL_FALSE, &identity[0][0]);
            const WorldVertex v[3] = {{{-1, -1, 0}, {0, 0}, glm::vec4(1)},
                                      {{-1, 3, 0}, {0, 1}, glm::vec4(1)},
                                      {{3, -1, 0}, {1, 0}, glm::vec4(1)}};
            glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    }

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    boundMesh = 0;
    stats = kept;
    return ahead.next < ahead.items.size();
}

void RenderDevice::Impl::DestroyAhead() {
    if (ahead.sceneFbo) glDeleteFramebuffers(1, &ahead.sceneFbo);
    glDeleteRenderbuffers(2, ahead.rbs); // the render target goes with the others
    if (ahead.vao) {
        const GLuint vaos[] = {ahead.vao, ahead.skinVao};
        glDeleteVertexArrays(2, vaos);
        glDeleteBuffers(3, ahead.bufs);
    }
}

bool RenderDevice::CompileAhead() {
    // A render target made as the game's are, so its draws meet the same generated code.
    if (!impl_->ahead.target) impl_->ahead.target = CreateRenderTarget(1, 1);
    return impl_->CompileNextAhead();
}

void RenderDevice::FailMeshVariantsForTesting(std::function<bool(int)> fails) { impl_->failVariant = std::move(fails); }

} // namespace qv
