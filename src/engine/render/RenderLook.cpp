// What the quality presets add to a frame: the sun's shadow map, skinned meshes, and the
// multisampled scene of the window.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Log.h"
#include "render/RenderDeviceImpl.h"

namespace qv {

LookSettings LookOf(RenderQuality q) {
    switch (q) {
    case RenderQuality::Low: return {};
    // A 2 x 2 filtered tap is almost free on a software rasteriser; nine of them and four samples
    // a pixel are not, so they wait for a GPU.
    case RenderQuality::Medium: return {true, 1024, 1, 45.0f, 0};
    case RenderQuality::High: return {true, 2048, 2, 70.0f, 4};
    }
    return {};
}

void SetMeshInstancePointers(std::size_t base) {
    const auto stride = GLsizei(sizeof(MeshInstance));
    auto at = [&](std::size_t off) { return reinterpret_cast<void*>(base * sizeof(MeshInstance) + off); };
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, world) + sizeof(glm::vec4) * std::size_t(c)));
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, n0)));
    glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, n1)));
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, n2)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, tint)));
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, uv)));
}

void SetBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(on ? GL_FALSE : GL_TRUE); // blended surfaces do not hide what is drawn after them
}

MeshInstance InstanceOf(const DrawItem& it) {
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.world)));
    return {it.world, nm[0], nm[1], nm[2], it.color, it.tint, it.uvRect};
}

namespace {

bool CastsShadow(const DrawItem& it) {
    if (it.shading == kShadingUnlit || it.shading == kShadingParticleAlphaBlend) return false;
    return it.color.w >= 1.0f && (!it.texture || it.surfaceTexture);
}

void UploadJoints(GLint location, const std::vector<glm::mat4>& joints) {
    const auto n = GLsizei(std::min<std::size_t>(joints.size(), std::size_t(kMaxJoints)));
    if (n > 0) glUniformMatrix4fv(location, n, GL_FALSE, glm::value_ptr(joints[0]));
}

// World -> light clip space covering a sphere around the first `reach` units of the camera's view,
// so what the player looks at (the lane, the targets) gets the whole map. The sphere keeps its size
// as the camera turns and its centre moves in whole texels, so shadow edges do not crawl.
glm::mat4 FitToView(const CameraPass& pass, glm::vec3 lightDir, float reach, int size) {
    const glm::mat4 inv = glm::inverse(pass.proj * pass.view);
    const glm::vec3 eye(glm::inverse(pass.view)[3]);
    glm::vec3 far[4];
    glm::vec3 mid(0.0f);
    int k = 0;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            glm::vec4 p = inv * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 at = glm::vec3(p) / p.w;
            const float depth = std::abs((pass.view * glm::vec4(at, 1.0f)).z);
            far[k] = eye + (at - eye) * (depth > 1e-6f ? reach / depth : 0.0f);
            mid += far[k++];
        }
    const glm::vec3 centre = (eye + mid * 0.25f) * 0.5f;
    float radius = glm::length(eye - centre);
    for (const glm::vec3& c : far) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const float behind = 80.0f; // casters up-sun of the sphere (houses, trees) still cast into it
    const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre - lightDir * (radius + behind), centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
    glm::vec4 o = proj * view * glm::vec4(0, 0, 0, 1);
    const float half = float(size) * 0.5f;
    proj[3][0] += (std::round(o.x * half) - o.x * half) / half;
    proj[3][1] += (std::round(o.y * half) - o.y * half) / half;
    return proj * view;
}

} // namespace

void RenderDevice::Impl::DrawShadowMap(const CameraPass& main, const LookSettings& look) {
    ShadowState& s = shadowMap;
    s.active = false;
    if (look.shadowSize <= 0) return;
    if (s.size != look.shadowSize) {
        if (!s.depth) glGenTextures(1, &s.depth);
        glBindTexture(GL_TEXTURE_2D, s.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, look.shadowSize, look.shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!s.fbo) glGenFramebuffers(1, &s.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.depth, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            LogError("renderer: no shadow map of " + std::to_string(look.shadowSize) + " texels (status " +
                     std::to_string(status) + "); shadows are off");
            s.size = -1; // do not retry every frame
            return;
        }
        s.size = look.shadowSize;
    }
    if (s.size != look.shadowSize) return;

    std::vector<std::size_t> rigid, skinned;
    for (std::size_t i = 0; i < main.items.size(); ++i) {
        const DrawItem& it = main.items[i];
        if (!meshes.count(it.mesh.id) || !CastsShadow(it)) continue;
        (it.joints ? skinned : rigid).push_back(i);
    }
    std::stable_sort(rigid.begin(), rigid.end(),
                     [&](std::size_t a, std::size_t b) { return main.items[a].mesh.id < main.items[b].mesh.id; });
    const glm::vec3 dir = glm::normalize(main.light.direction);
    const glm::mat4 lightViewProj = FitToView(main, dir, look.shadowReach, s.size);

    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.size, s.size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE); // thin parts (planks, leaves, a bow's limbs) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow.prog);
    glUniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(shadow.skinned, 0);

    std::vector<MeshInstance> instances;
    instances.reserve(rigid.size() + skinned.size());
    for (std::size_t i : rigid) instances.push_back(InstanceOf(main.items[i]));
    for (std::size_t i : skinned) instances.push_back(InstanceOf(main.items[i]));
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                     GL_STREAM_DRAW);
    }
    for (std::size_t first = 0; first < rigid.size();) {
        std::size_t end = first + 1;
        const std::uint32_t id = main.items[rigid[first]].mesh.id;
        while (end < rigid.size() && main.items[rigid[end]].mesh.id == id) ++end;
        const GlMesh& gm = meshes[id];
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetMeshInstancePointers(first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(end - first));
        ++stats.drawCalls;
        first = end;
    }
    if (!skinned.empty()) glUniform1i(shadow.skinned, 1);
    for (std::size_t k = 0; k < skinned.size(); ++k) {
        const DrawItem& it = main.items[skinned[k]];
        const GlMesh& gm = meshes[it.mesh.id];
        UploadJoints(shadow.joints, *it.joints);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetMeshInstancePointers(rigid.size() + k);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    s.matrix = toTexture * lightViewProj;
    s.active = true;
}

void RenderDevice::Impl::BindLook(const LookSettings& look) {
    const bool on = shadowMap.active && look.shadowTaps > 0;
    glUniform1i(mesh.shadowTaps, on ? look.shadowTaps : 0);
    glUniform1i(mesh.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap.depth);
    glActiveTexture(GL_TEXTURE0);
    if (on) {
        glUniformMatrix4fv(mesh.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMap.matrix));
        const float texel = 1.0f / float(std::max(shadowMap.size, 1));
        glUniform2f(mesh.shadowTexel, texel, texel);
    }
    glUniform1i(mesh.skinned, 0);
}

void RenderDevice::Impl::DrawSkinned(const CameraPass& pass, const std::vector<std::size_t>& items) {
    if (items.empty()) return;
    glUniform1i(mesh.skinned, 1);
    for (std::size_t i : items) {
        const DrawItem& it = pass.items[i];
        const GlMesh& gm = meshes[it.mesh.id];
        const MeshInstance inst = InstanceOf(it);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof inst), &inst, GL_STREAM_DRAW);
        UploadJoints(mesh.joints, *it.joints);
        glUniform1i(mesh.mode, it.shading == kShadingUnlit ? 1 : 0);
        SetBlending(it.color.w < 1.0f);
        glFrontFace(glm::determinant(glm::mat3(it.world)) < 0.0f ? GL_CCW : GL_CW);
        glBindTexture(GL_TEXTURE_2D, ResolveTexture(it.texture));
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetMeshInstancePointers(0);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
        ++stats.meshInstances;
        stats.triangles += gm.indexCount / 3;
    }
    glUniform1i(mesh.skinned, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

GLuint RenderDevice::Impl::SceneFramebuffer(int w, int h, const LookSettings& look) {
    if (look.samples <= 1 || w <= 0 || h <= 0) return 0;
    MsaaTarget& t = msaa;
    if (t.samples < 0) return 0; // the driver refused before
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(look.samples, int(most));
    if (samples <= 1) return 0;
    if (t.fbo && t.w == w && t.h == h && t.samples == samples) return t.fbo;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("renderer: no " + std::to_string(samples) + "-sample scene target (status " + std::to_string(status) +
                 "); drawing without anti-aliasing");
        t.samples = -1;
        return 0;
    }
    t.w = w;
    t.h = h;
    t.samples = samples;
    return t.fbo;
}

void RenderDevice::Impl::ResolveScene(int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderDevice::Impl::DestroyLook() {
    if (shadowMap.fbo) glDeleteFramebuffers(1, &shadowMap.fbo);
    if (shadowMap.depth) glDeleteTextures(1, &shadowMap.depth);
    if (msaa.fbo) glDeleteFramebuffers(1, &msaa.fbo);
    const GLuint rbs[] = {msaa.color, msaa.depth};
    if (msaa.color) glDeleteRenderbuffers(2, rbs);
    if (shadow.prog) glDeleteProgram(shadow.prog);
}

} // namespace qv
