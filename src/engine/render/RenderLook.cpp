// What the quality presets add to a frame: the sun's shadow map, skinned meshes, and the
// multisampled scene of the window.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Hash.h"
#include "core/Log.h"
#include "render/RenderDeviceImpl.h"
#include "render/Shaders.h"

namespace qv {

// Turns a quality preset into GL work: a fitted sun shadow map, shader variants chosen by look and
// shadow taps, draws of skinned meshes, and an off-screen scene copied into the window. LookOf's
// numbers steer the rest. DrawShadowMap has to run before a pass binds its mesh programs, because
// UseMesh reads the active flag, depth texture and matrix it leaves in shadowMap. SceneFramebuffer
// hands out the target to draw the world into, and ResolveScene later copies that to the window.
// Shadow maps, scene storage and shader variants are cached in Impl until DestroyLook deletes
// them.
LookSettings LookOf(RenderQuality q) {
    switch (q) {
    // On a software rasteriser every pixel costs CPU time: past about a 540 x 960 window the lower
    // presets draw the world at that many pixels and stretch it, the interface stays sharp.
    case RenderQuality::Low: return {false, 0, 0, 0.0f, 0, 420 * 750};
    // A 2 x 2 filtered tap is almost free on a software rasteriser; nine of them and four samples
    // a pixel are not, so they wait for a GPU.
    case RenderQuality::Medium: return {true, 1024, 1, 45.0f, 0, 540 * 960};
    // scenePixels is left at its default 0 here, so the multisampled scene keeps the window's
    // size. ResolveScene depends on that: GL refuses to stretch a multisampled framebuffer in a
    // blit.
    case RenderQuality::High: return {true, 2048, 2, 70.0f, 4};
    }
    // A value outside the enum gets the defaults: no linear light, shadows, multisampling or
    // scaling.
    return {};
}

// GL 3.3 has no base-instance draw call, so a run that starts in the middle of the buffer is
// reached by shifting all the attribute offsets by `base` instances. The mesh's vertex array and
// the instance buffer must both be bound first, since each pointer call records the buffer bound
// at that moment.
void SetMeshInstancePointers(std::size_t base) {
    const auto stride = GLsizei(sizeof(MeshInstance));
    auto at = [&](std::size_t off) { return reinterpret_cast<void*>(base * sizeof(MeshInstance) + off); };
    // A mat4 attribute takes four locations, one per column: 4 to 7, at 0, 16, 32 and 48 bytes
    // into `world`.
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
        // Alpha has its own factors so that the target's coverage builds up properly: alpha 0.5
        // over an opaque 1.0 stays 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.25
        // + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(on ? GL_FALSE : GL_TRUE); // blended surfaces do not hide what is drawn after them
}

MeshInstance InstanceOf(const DrawItem& it) {
    // Normals need the inverse transpose, or uneven scaling would tilt them off their surface: a
    // scale of (2, 1, 1) multiplies a normal's x by 0.5. It is worked out here once per instance,
    // not per vertex.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.world)));
    return {it.world, nm[0], nm[1], nm[2], it.color, it.tint, it.uvRect};
}

namespace {

// A mesh or shadow program's source with its switches set after the version line (see Shaders.h).
std::string VariantSource(const char* source, int skinned, int mode, int linear, int taps) {
    std::string s = source;
    // GLSL wants #version ahead of everything but comments and blank space, so the defines go in
    // just after the first newline. The source must therefore have its version on its first line.
    const std::size_t line = s.find('\n') + 1;
    s.insert(line, "#define SKINNED " + std::to_string(skinned) + "\n#define MODE " + std::to_string(mode) +
                       "\n#define LOOK " + std::to_string(linear) + "\n#define SHADOW_TAPS " + std::to_string(taps) +
                       "\n");
    return s;
}

// Only opaque, lit items cast. A textured item must also be marked surfaceTexture, since the
// shadow pass binds no texture and draws each triangle as solid.
bool CastsShadow(const DrawItem& it) {
    if (it.shading == kShadingUnlit || it.shading == kShadingParticleAlphaBlend) return false;
    return it.color.w >= 1.0f && (!it.texture || it.surfaceTexture);
}

void UploadJoints(GLint location, const std::vector<glm::mat4>& joints) {
    // Joints past kMaxJoints are dropped, which keeps the upload within that limit. With an empty
    // list nothing is sent, and the program keeps the joints of the draw before.
    const auto n = GLsizei(std::min<std::size_t>(joints.size(), std::size_t(kMaxJoints)));
    if (n > 0) glUniformMatrix4fv(location, n, GL_FALSE, glm::value_ptr(joints[0]));
}

// World -> light clip space covering a sphere around the first `reach` units of the camera's view,
// so what the player looks at (the lane, the targets) gets the whole map. The sphere keeps its size
// as the camera turns and its centre moves in whole texels, so shadow edges do not crawl.
glm::mat4 FitToView(const CameraPass& pass, glm::vec3 lightDir, float reach, int size) {
    // Takes clip-space corners back to world space, which gives the view's far corners without
    // knowing the field of view or aspect.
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
            // Slides each far corner along its ray from the eye until it lies `reach` deep: a
            // corner 180 deep with a reach of 45 is scaled by 0.25. A depth near zero would divide
            // by nothing, so that corner falls back to the eye.
            far[k] = eye + (at - eye) * (depth > 1e-6f ? reach / depth : 0.0f);
            mid += far[k++];
        }
    // mid * 0.25 is the middle of the four moved corners, so the centre lies halfway between it
    // and the eye; with a symmetric view and a reach of 45 that is 22.5 units ahead.
    const glm::vec3 centre = (eye + mid * 0.25f) * 0.5f;
    float radius = glm::length(eye - centre);
    for (const glm::vec3& c : far) radius = std::max(radius, glm::length(c - centre));
    // Rounding up hides the tiny float differences between frames. Without it the radius, and so
    // the world size of a texel, would waver and the snapping below could not hold edges in place.
    radius = std::ceil(radius);
    const float behind = 80.0f; // casters up-sun of the sphere (houses, trees) still cast into it
    // lookAt breaks down when its up vector is parallel to the view direction, so a nearly
    // vertical light uses z as up.
    const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(centre - lightDir * (radius + behind), centre, up);
    // The depth range starts at the light's eye, radius + behind before the centre, and ends at
    // the sphere's far side, hence 2 * radius + behind.
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
    glm::vec4 o = proj * view * glm::vec4(0, 0, 0, 1);
    const float half = float(size) * 0.5f;
    // Moves the projection so that the world origin falls on a whole texel. With size 1024, half
    // is 512 texels per clip unit; an origin at 100.3 texels rounds to 100 and the shift is -0.3 /
    // 512. Fixed world points then keep their place within a texel as the centre moves.
    proj[3][0] += (std::round(o.x * half) - o.x * half) / half;
    proj[3][1] += (std::round(o.y * half) - o.y * half) / half;
    return proj * view;
}

} // namespace

namespace {

// A depth texture of `size` texels a side that compares (for sampler2DShadow) and its framebuffer.
bool MakeDepthLayer(ShadowLayer& l, int size) {
    // Names are generated once and kept; a change of size only gives the same texture new storage.
    if (!l.depth) glGenTextures(1, &l.depth);
    glBindTexture(GL_TEXTURE_2D, l.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the share of passing texels, and the linear filter
    // blends a 2 x 2 block of such results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!l.fbo) glGenFramebuffers(1, &l.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, l.depth, 0);
    // There is no colour attachment, so drawing and reading colour are turned off; GL 3.3
    // otherwise counts the framebuffer as incomplete. The setting belongs to the framebuffer
    // object and lasts.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // New storage holds undefined depth, so the record of its contents is emptied. Contents puts
    // at least the light's matrix in `poses`, so an empty list cannot match and the still layer is
    // drawn even with no casters.
    l.meshes.clear();
    l.poses.clear();
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// What a layer would hold with these casters under this light's view.
void Contents(const CameraPass& main, const glm::mat4& lightViewProj, const std::vector<std::size_t>& items,
              std::vector<std::uint32_t>& meshes, std::vector<glm::mat4>& poses) {
    meshes.clear();
    // The light's matrix comes first, so a change of light or fitted view makes the layer out of
    // date just as a moved caster does.
    poses.assign(1, lightViewProj);
    for (std::size_t i : items) {
        const DrawItem& it = main.items[i];
        meshes.push_back(it.mesh.id);
        poses.push_back(it.world);
        if (it.joints) poses.insert(poses.end(), it.joints->begin(), it.joints->end());
    }
}

// Hashes the raw bytes of the matrix, so the smallest change of pose gives a new key and restarts
// the caster's wait. Two items with the same mesh and pose share one key, which does no harm as
// they also share its first frame.
std::uint64_t PoseKey(const DrawItem& it) { return Fnv1a(kFnvOffset ^ it.mesh.id, &it.world, sizeof it.world); }

void BeginDepthLayer(GLuint fbo, int size, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // glClear obeys the scissor test and the depth mask, which is why both are set above.
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace

bool RenderDevice::Impl::ShadowMapOf(int size) {
    ShadowState& s = shadowMap;
    // A size of -1 marks an earlier refusal and also turns down requests for other sizes.
    if (s.size < 0) return false;
    if (s.size != size) {
        const bool made = MakeDepthLayer(s.still, size) && MakeDepthLayer(s.live, size);
        // Emptying this restarts the settling count, so every rigid caster counts as moving for
        // the next 30 frames.
        s.since.clear();
        if (!made) {
            LogError("renderer: no shadow map of " + std::to_string(size) + " texels; shadows are off");
            s.size = -1; // do not retry every frame
            return false;
        }
        s.size = size;
    }
    return true;
}

void RenderDevice::Impl::DrawShadowMap(const CameraPass& main, const LookSettings& look) {
    ShadowState& s = shadowMap;
    // Cleared before the early return, so that a frame without a map makes UseMesh pick variants
    // with no shadow taps.
    s.active = false;
    if (look.shadowSize <= 0 || !ShadowMapOf(look.shadowSize)) return;

    const glm::vec3 dir = glm::normalize(main.light.direction);
    const glm::mat4 lightViewProj = FitToView(main, dir, look.shadowReach, s.size);
    // A rigid caster whose bounds lie wholly outside the light's box is clipped away whole: it is
    // left out rather than shaded vertex by vertex (skinned ones may reach past their bounds).
    glm::vec3 unit; // how long one world unit is along each axis of the light's clip space
    // Row lengths of the light matrix turn a world radius into clip units. For a fitted radius of
    // 50, x gets 1 / 50 = 0.02, so a caster of radius 5 is kept until its centre passes 1.1.
    for (int k = 0; k < 3; ++k)
        unit[k] = glm::length(glm::vec3(lightViewProj[0][k], lightViewProj[1][k], lightViewProj[2][k]));
    auto inLight = [&](const DrawItem& it, const GlMesh& gm) {
        const glm::mat3 l(it.world);
        const float r =
            gm.radius * std::sqrt(std::max({glm::dot(l[0], l[0]), glm::dot(l[1], l[1]), glm::dot(l[2], l[2])}));
        // The light's projection is orthographic, so w stays 1 for ordinary world matrices and p
        // can be compared without a divide.
        const glm::vec4 p = lightViewProj * it.world * glm::vec4(gm.center, 1.0f);
        for (int k = 0; k < 3; ++k)
            if (std::abs(p[k]) > 1.0f + r * unit[k]) return false;
        return true;
    };
    // Still: a rigid caster seen with the same mesh and pose for kSettleFrames. Skinned ones move
    // with their joints, so they count as moving.
    ++s.frame;
    // Built afresh each frame from the casters seen now. Entries for those that moved, vanished or
    // left the light's box drop out, so the table cannot grow with old poses.
    std::unordered_map<std::uint64_t, long long> since;
    std::vector<std::size_t> still, moving, skinned;
    for (std::size_t i = 0; i < main.items.size(); ++i) {
        const DrawItem& it = main.items[i];
        const auto m = meshes.find(it.mesh.id);
        // Unknown meshes are skipped here, and DrawCasters relies on it: its meshes[id] would
        // insert an empty entry for a missing id.
        if (m == meshes.end() || !CastsShadow(it)) continue;
        if (it.joints) {
            skinned.push_back(i);
            continue;
        }
        if (!inLight(it, m->second)) continue;
        const std::uint64_t key = PoseKey(it);
        const auto was = s.since.find(key);
        const long long first = was == s.since.end() ? s.frame : was->second;
        // Carries the first frame over unchanged: a caster first seen at frame 100 joins the still
        // list at frame 130.
        since.emplace(key, first);
        (s.frame - first >= ShadowState::kSettleFrames ? still : moving).push_back(i);
    }
    s.since = std::move(since);
    auto byMesh = [&](std::size_t a, std::size_t b) { return main.items[a].mesh.id < main.items[b].mesh.id; };
    // Sorting puts equal meshes side by side for instancing. It is stable so that items sharing a
    // mesh keep their frame order, and an unchanged frame yields the same lists for the
    // comparisons below.
    std::stable_sort(still.begin(), still.end(), byMesh);
    std::stable_sort(moving.begin(), moving.end(), byMesh);
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Scales, then shifts, clip space into texture space: -1 becomes -0.5 + 0.5 = 0 and 1 becomes
    // 1.
    s.matrix = toTexture * lightViewProj;
    s.active = true;

    std::vector<std::uint32_t> casters;
    std::vector<glm::mat4> poses;
    Contents(main, lightViewProj, still, casters, poses);
    const bool stillKept = casters == s.still.meshes && poses == s.still.poses;
    if (!stillKept) {
        s.still.meshes = std::move(casters);
        s.still.poses = std::move(poses);
        // Emptying the mesh list is enough to force a redraw, since live is compared only when it
        // has at least one caster.
        s.live.meshes.clear(); // its copy of the still casters is out of date
        BeginDepthLayer(s.still.fbo, s.size, true);
        DrawCasters(main, lightViewProj, still, {});
    }
    s.depth = s.still.depth;
    if (moving.empty() && skinned.empty()) return;

    // Skinned casters are appended for a single comparison of everything that moves, then cut off
    // again before drawing, as they need their own program.
    moving.insert(moving.end(), skinned.begin(), skinned.end());
    Contents(main, lightViewProj, moving, casters, poses);
    s.depth = s.live.depth;
    if (stillKept && casters == s.live.meshes && poses == s.live.poses) return; // nothing moved since
    s.live.meshes = std::move(casters);
    s.live.poses = std::move(poses);
    moving.resize(moving.size() - skinned.size());
    // The still casters' depth, copied, under the moving ones.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.still.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.live.fbo);
    glDisable(GL_SCISSOR_TEST);
    // A depth blit needs GL_NEAREST and matching depth formats; both layers come from
    // MakeDepthLayer at one size, so they match.
    glBlitFramebuffer(0, 0, s.size, s.size, 0, 0, s.size, s.size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // No clear here: it would wipe the still casters' depth just copied in.
    BeginDepthLayer(s.live.fbo, s.size, false);
    DrawCasters(main, lightViewProj, moving, std::move(skinned));
}

void RenderDevice::Impl::DrawCasters(const CameraPass& main, const glm::mat4& lightViewProj,
                                     const std::vector<std::size_t>& rigid, std::vector<std::size_t> skinned) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE); // thin parts (planks, leaves, a bow's limbs) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depth away from the light, more on steep slopes, so that a lit surface does
    // not fall in its own shadow.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow.prog);
    glUniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));

    std::vector<MeshInstance> instances;
    instances.reserve(rigid.size() + skinned.size());
    // Rigid instances fill the buffer first and skinned ones follow, so skinned caster k is found
    // at rigid.size() + k.
    for (std::size_t i : rigid) instances.push_back(InstanceOf(main.items[i]));
    for (std::size_t i : skinned) instances.push_back(InstanceOf(main.items[i]));
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                     GL_STREAM_DRAW);
    }
    // Rigid casters come sorted by mesh: one instanced call per mesh.
    for (std::size_t first = 0; first < rigid.size();) {
        // Finds the end of a run of one mesh: ids 3, 3, 5 give a call of two instances from 0 and
        // a call of one from 2. Unsorted input would still draw, but in more calls.
        std::size_t end = first + 1;
        const std::uint32_t id = main.items[rigid[first]].mesh.id;
        while (end < rigid.size() && main.items[rigid[end]].mesh.id == id) ++end;
        const GlMesh& gm = meshes[id];
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The pointers live in the mesh's vertex array, which other draws also repoint, so they
        // are set again for each run.
        SetMeshInstancePointers(first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(end - first));
        ++stats.drawCalls;
        first = end;
    }
    // Asking for the program builds it, so that waits until a skinned caster is here. If the build
    // failed, the skinned casters are left out and the rigid shadows stand.
    if (!skinned.empty() && !SkinnedShadow().prog) skinned.clear();
    if (!skinned.empty()) {
        glUseProgram(shadowSkinned.prog);
        glUniformMatrix4fv(shadowSkinned.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    }
    for (std::size_t k = 0; k < skinned.size(); ++k) {
        const DrawItem& it = main.items[skinned[k]];
        const GlMesh& gm = meshes[it.mesh.id];
        UploadJoints(shadowSkinned.joints, *it.joints);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetMeshInstancePointers(rigid.size() + k);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
    }
    // Left on, the offset would shift the depth of filled triangles in later passes too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Leaves the window's framebuffer bound, so a caller drawing elsewhere must bind its own
    // target, and its viewport, afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

MeshProgram MeshProgramOf(GLuint prog) {
    auto loc = [&](const char* n) { return glGetUniformLocation(prog, n); };
    // The order must follow MeshProgram's fields. A uniform that a variant does not use has
    // location -1, which glUniform calls ignore, so UseMesh can set the same list for every
    // variant.
    return {prog,
            loc("uViewProj"),
            loc("uTex"),
            loc("uLightDir"),
            loc("uLightColor"),
            loc("uAmbient"),
            loc("uRim"),
            loc("uCamPos"),
            loc("uFogColor"),
            loc("uFog"),
            loc("uShadowMap"),
            loc("uShadowMatrix"),
            loc("uShadowTexel"),
            loc("uJoints")};
}

const ShadowProgram& RenderDevice::Impl::SkinnedShadow() {
    if (shadowSkinnedTried) return shadowSkinned;
    shadowSkinnedTried = true; // one try: a caster that does not build is left out, logged once
    std::string err;
    shadowSkinned.prog =
        CompileProgram(VariantSource(shaders::kShadowVs, 1, 0, 0, 0).c_str(), shaders::kShadowFs, &err);
    ++stats.programsBuilt;
    if (!shadowSkinned.prog) LogError("renderer: skinned shadow casters: " + err);
    shadowSkinned.viewProj = glGetUniformLocation(shadowSkinned.prog, "uViewProj");
    shadowSkinned.joints = glGetUniformLocation(shadowSkinned.prog, "uJoints");
    return shadowSkinned;
}

const MeshProgram& RenderDevice::Impl::MeshVariant(int mode, bool skinned, int linear, int taps) {
    // The variant the device was made with (see kMeshVs).
    if (!skinned && mode == 0 && linear == 1 && taps == 1) return mesh;
    // For example skinned, unlit (1), linear, two taps packs to 1 + 2 + 8 + 32 = 43.
    const int key = VariantKey(skinned, mode, linear, taps);
    auto it = meshVariants.find(key);
    if (it == meshVariants.end()) {
        std::string err;
        std::string vs = VariantSource(shaders::kMeshVs, int(skinned), mode, linear, taps);
        if (failVariant && failVariant(key)) vs += "this does not compile\n";
        const std::string fs = VariantSource(shaders::kMeshFs, int(skinned), mode, linear, taps);
        const GLuint prog = CompileProgram(vs.c_str(), fs.c_str(), &err);
        ++stats.programsBuilt;
        // A variant that does not build draws with the built-in one rather than not at all.
        if (!prog) LogError("renderer: mesh program variant " + std::to_string(key) + ": " + err);
        // A failure is stored as a copy of the built-in program, so it is not compiled again at
        // each draw. References into an unordered_map survive later inserts, so callers may hold
        // the result.
        it = meshVariants.emplace(key, prog ? MeshProgramOf(prog) : mesh).first;
    }
    return it->second;
}

const MeshProgram& RenderDevice::Impl::UseMesh(int mode, bool skinned) {
    const LookSettings look = LookOf(quality);
    const int taps = shadowMap.active && look.shadowTaps > 0 ? look.shadowTaps : 0;
    const MeshProgram* p = &MeshVariant(mode, skinned, look.linear ? 1 : 0, taps);
    // Skips a needless program switch. This holds only while boundMesh matches GL's state, so code
    // that calls glUseProgram itself, as DrawCasters does, must not run between draws of a pass
    // without resetting it.
    if (p->prog != boundMesh) {
        glUseProgram(p->prog);
        boundMesh = p->prog;
    }
    // Uniforms stay with their program, so each variant needs the pass's values once. The list has
    // to be emptied when `pass` changes, or a variant would keep the old camera and light.
    if (std::find(primedMesh.begin(), primedMesh.end(), p->prog) != primedMesh.end()) return *p;
    primedMesh.push_back(p->prog);
    const glm::mat4 viewProj = pass->proj * pass->view;
    const glm::vec3 camPos(glm::inverse(pass->view)[3]);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(p->tex, 0);
    const glm::vec3 ld = glm::normalize(pass->light.direction);
    glUniform3fv(p->lightDir, 1, glm::value_ptr(ld));
    glUniform3fv(p->lightColor, 1, glm::value_ptr(pass->light.color));
    glUniform3fv(p->ambient, 1, glm::value_ptr(pass->light.ambient));
    glUniform1f(p->rim, pass->light.rim);
    glUniform3fv(p->camPos, 1, glm::value_ptr(camPos));
    const glm::vec4 horizon = pass->sky.bottom * pass->sky.tint * 2.0f;
    glUniform3f(p->fogColor, horizon.x, horizon.y, horizon.z);
    // Fog only where targets are specks anyway: past 40 units, reaching half at about 270.
    glUniform2f(p->fog, 40.0f, 0.003f);
    // Set even without shadows: a shadow sampler left on unit 0 beside the colour sampler would
    // make draws fail, since GL forbids two sampler types on one unit.
    glUniform1i(p->shadowMap, 1);
    if (taps > 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap.depth);
        // Back to unit 0, because later texture binds, such as DrawSkinned's, go to whichever unit
        // is active.
        glActiveTexture(GL_TEXTURE0);
        glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMap.matrix));
        const float texel = 1.0f / float(std::max(shadowMap.size, 1));
        glUniform2f(p->shadowTexel, texel, texel);
    }
    return *p;
}

void RenderDevice::Impl::DrawSkinned(const CameraPass& pass, const std::vector<std::size_t>& items) {
    for (std::size_t i : items) {
        const DrawItem& it = pass.items[i];
        const GlMesh& gm = meshes[it.mesh.id];
        const MeshInstance inst = InstanceOf(it);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof inst), &inst, GL_STREAM_DRAW);
        // UseMesh runs first and binds the program, which matters because the joint upload writes
        // to the program in use.
        UploadJoints(UseMesh(it.shading == kShadingUnlit ? 1 : 0, true).joints, *it.joints);
        SetBlending(it.color.w < 1.0f);
        // A mirrored world matrix reverses the triangles' winding: a scale of (-1, 1, 1) has
        // determinant -1, so counter-clockwise becomes the front instead of clockwise.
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
    glDisable(GL_BLEND);
    // Depth writes go back on because a blended last item would leave them off, and later depth
    // writes and clears would then do nothing.
    glDepthMask(GL_TRUE);
}

// Storage is given anew on each call, with one sample count for both buffers, as a complete
// framebuffer needs. Zero samples means plain single-sample storage.
GLenum RenderDevice::Impl::StoreSceneTarget(GLuint fbo, GLuint color, GLuint depth, int samples, int w, int h) {
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status;
}

GLuint RenderDevice::Impl::SceneFramebuffer(int w, int h, const LookSettings& look) {
    if (w <= 0 || h <= 0) return 0;
    SceneTarget& t = sceneTarget;
    int samples = 0;
    if (look.samples > 1 && t.samples >= 0) { // samples < 0: the driver refused before
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // The driver's limit caps the request; a result of one sample gains nothing and counts as
        // none.
        samples = std::min(look.samples, int(most));
        if (samples <= 1) samples = 0;
    }
    int sw = w, sh = h;
    // Multiplied as doubles, so a huge window cannot overflow an int.
    if (look.scenePixels > 0 && double(w) * double(h) > double(look.scenePixels)) {
        // The square root spreads the cut over both sides and keeps the shape: 1080 x 1920 at
        // Medium has four times the allowed pixels, so k is 0.5 and the scene is 540 x 960.
        const double k = std::sqrt(double(look.scenePixels) / (double(w) * double(h)));
        sw = std::max(1, int(std::lround(w * k)));
        sh = std::max(1, int(std::lround(h * k)));
    }
    if (samples == 0 && sw == w && sh == h) return 0;
    if (t.fbo && t.w == sw && t.h == sh && t.samples == samples) return t.fbo;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    const GLenum status = StoreSceneTarget(t.fbo, t.color, t.depth, samples, sw, sh);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("renderer: no " + std::to_string(sw) + " x " + std::to_string(sh) + ", " + std::to_string(samples) +
                 "-sample scene target (status " + std::to_string(status) + "); drawing into the window");
        // While this is -1 no multisampling is asked for, and the zero size keeps the reuse test
        // above from returning the incomplete framebuffer.
        t.samples = -1;
        t.w = t.h = 0;
        return 0;
    }
    t.w = sw;
    t.h = sh;
    t.samples = samples;
    return t.fbo;
}

void RenderDevice::Impl::ResolveScene(int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor would cut both the clear and the blit to its box, and the clear also needs depth
    // writes on.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Linear filtering smooths a stretched scene; at equal sizes nearest copies the pixels
    // exactly.
    const bool stretched = sceneTarget.w != w || sceneTarget.h != h;
    glBlitFramebuffer(0, 0, sceneTarget.w, sceneTarget.h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      stretched ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Needs the GL context current and is meant to run once, at the end: the names are deleted but not
// set back to zero.
void RenderDevice::Impl::DestroyLook() {
    DestroyAhead();
    for (const ShadowLayer* l : {&shadowMap.still, &shadowMap.live}) {
        if (l->fbo) glDeleteFramebuffers(1, &l->fbo);
        if (l->depth) glDeleteTextures(1, &l->depth);
    }
    if (sceneTarget.fbo) glDeleteFramebuffers(1, &sceneTarget.fbo);
    const GLuint rbs[] = {sceneTarget.color, sceneTarget.depth};
    // SceneFramebuffer creates both renderbuffers together, so testing one covers both.
    if (sceneTarget.color) glDeleteRenderbuffers(2, rbs);
    if (shadow.prog) glDeleteProgram(shadow.prog);
    if (shadowSkinned.prog) glDeleteProgram(shadowSkinned.prog);
    // Variants that failed to build hold the built-in program's name; skipping them avoids
    // deleting a program that belongs to `mesh`, which is not released here.
    for (auto& [key, p] : meshVariants)
        if (p.prog != mesh.prog) glDeleteProgram(p.prog);
}

} // namespace qv
