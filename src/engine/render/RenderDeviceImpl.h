#pragma once
// Internal to the renderer: the GL objects behind the handles, shared by the renderer's files.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "render/RenderDevice.h"

namespace qv {

// Vertex of meshes: position, normal, colour, uv (attributes 0-3).
struct MeshVertex {
    glm::vec3 p, n;
    glm::vec4 c;
    glm::vec2 uv;
};

struct GlMesh {
    static constexpr std::size_t kSmall = 24; // meshes up to this many vertices keep a CPU copy
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0; // joints and weights, only for skinned meshes
    GLsizei indexCount = 0;
    glm::vec3 center{0.0f}; // a sphere around every vertex, for culling and ordering
    float radius = 0.0f;
    // Small meshes' vertices and triangles: blended ones are drawn many to a call from them.
    std::vector<MeshVertex> smallVerts;
    std::vector<std::uint32_t> smallIdx;
};
struct GlTexture {
    GLuint tex = 0;
    int w = 0, h = 0;
    // The image's share of its texture: interface sprites are padded to powers of two (see Upload).
    glm::vec2 uvScale{1.0f};
};
struct GlTarget {
    GLuint fbo = 0, depth = 0;
    TextureHandle color;
    int w = 0, h = 0;
};
struct GlFontPage {
    GLuint tex = 0;
    std::uint32_t version = 0;
};

struct MeshProgram { // one variant of the mesh program (see Shaders.h)
    GLuint prog = 0;
    GLint viewProj = -1, tex = -1, lightDir = -1, lightColor = -1, ambient = -1, rim = -1, camPos = -1;
    GLint fogColor = -1, fog = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadowTexel = -1;
    GLint joints = -1;
};
// The uniform locations of a built mesh program.
MeshProgram MeshProgramOf(GLuint prog);
struct ShadowProgram { // depth from the sun
    GLuint prog = 0;
    GLint viewProj = -1, joints = -1;
};

// One program and GL state the game draws with, drawn once ahead of need (CompileAhead.cpp): a
// software rasteriser generates its machine code per program and state at the first draw with them.
struct AheadItem {
    enum Kind { Mesh, Sky, Lines, Ui, Shadow, ShadowCopy } kind = Mesh;
    // The window, the scene's own target (renderbuffers; multisampled at High), a render target
    // (a texture to draw into), the shadow map: each has its own formats.
    enum Target { Window, Scene, RenderTarget, ShadowMap } target = Window;
    bool blend = false, skinned = false;
    int mode = 0, taps = 0; // the mesh variant's shading mode and shadow taps (see kMeshVs)
    // Unit 0: 0 white, 1 a mipmapped power-of-two texture, 2 another size, 3 a render target's.
    int texture = 0;
};

// What each quality preset turns on (see LookOf).
struct LookSettings {
    bool linear = false;   // linear light, tone map and fog
    int shadowSize = 0;    // texels along the shadow map's side; 0 = no shadows
    int shadowTaps = 0;    // 1 one filtered tap, 2 nine of them
    float shadowReach = 0; // how far in front of the camera shadows fall, world units
    int samples = 0;       // multisampling of the window's scene (0 or 1 = none)
    // The most pixels the window's 3D scene is drawn at: past it the scene is drawn smaller and
    // stretched into the window, under an interface drawn at full size. 0 = always the window's.
    int scenePixels = 0;
};
LookSettings LookOf(RenderQuality q);
// Every program and state the renderer may draw with at this look, the common ones first.
std::vector<AheadItem> AheadItems(const LookSettings& look);
// The mesh variant cache's key (see kMeshVs).
inline int VariantKey(bool skinned, int mode, int linear, int taps) {
    return int(skinned) | mode << 1 | linear << 3 | taps << 4;
}

// One depth map from the sun and what it holds: its light's view, then each caster's mesh and
// pose (and joints). When a frame's casters and view are the same, the map is kept.
struct ShadowLayer {
    GLuint fbo = 0, depth = 0;
    std::vector<std::uint32_t> meshes;
    std::vector<glm::mat4> poses;
};
// The sun's shadow map for this frame: the depth texture and how world points map into it.
// Casters that have kept their pose a while are drawn into a map of their own, kept while they
// stay; the ones that move are drawn each frame over a copy of it. In play only the moving
// targets are drawn again, not the houses and trees around them.
struct ShadowState {
    static constexpr long long kSettleFrames = 30; // frames a caster keeps its pose before it counts as still
    GLuint depth = 0; // the map this frame's passes read: still's, or live's when something moves
    int size = 0;
    bool active = false;    // drawn this frame
    glm::mat4 matrix{1.0f}; // world -> [0, 1]^3
    ShadowLayer still, live;
    // Each caster's mesh and pose (hashed) and the frame it was first seen so.
    std::unordered_map<std::uint64_t, long long> since;
    long long frame = 0;
};
// The window's scene when it is multisampled or drawn smaller than the window, resolved (and
// stretched) into the window before the UI draws.
struct SceneTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0, samples = 0;
};
struct SimpleProgram { // world-space coloured, textured triangles (lines, billboards)
    GLuint prog = 0;
    GLint viewProj = -1, tex = -1;
};
struct SkyProgram {
    GLuint prog = 0;
    GLint invViewProj = -1, camPos = -1, top = -1, bottom = -1;
};
struct UiProgram {
    GLuint prog = 0;
    GLint viewport = -1, tex = -1;
};

// One mesh instance as the mesh program reads it (attributes 4..13).
struct MeshInstance {
    glm::mat4 world;
    glm::vec3 n0, n1, n2;
    glm::vec4 color, tint, uv;
};
MeshInstance InstanceOf(const DrawItem& item);
// Alpha blending on (depth writes off) or off (depth writes on).
void SetBlending(bool on);
// Points the bound mesh VAO's instance attributes at instance `base` of the bound buffer.
void SetMeshInstancePointers(std::size_t base);

// Vertex of lines, billboards: position, uv, colour.
struct WorldVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};
// Vertex of UI quads.
struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

struct RenderDevice::Impl {
    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, GlMesh> meshes;
    std::unordered_map<std::string, MeshHandle> primitiveCache;
    std::unordered_map<std::uint32_t, GlTexture> textures;
    std::unordered_map<std::string, TextureHandle> textureCache;
    std::unordered_map<std::uint32_t, GlTarget> targets;
    std::map<std::uint32_t, std::weak_ptr<Font>> fonts;
    std::map<std::pair<std::uint32_t, int>, GlFontPage> fontPages;

    GLuint white = 0;
    TextureHandle softDot;
    MeshProgram mesh;                                  // the variant built with the device (see kMeshVs)
    std::unordered_map<int, MeshProgram> meshVariants; // the others, by VariantKey, built on first use
    // The variant in use during a pass and which of them have had the pass's uniforms.
    const CameraPass* pass = nullptr;
    GLuint boundMesh = 0;
    std::vector<GLuint> primedMesh;
    RenderQuality quality = RenderQuality::Medium;
    bool submissionWork = true; // see RenderDevice::SetSubmissionWork
    SimpleProgram simple;
    SkyProgram sky;
    UiProgram ui;
    ShadowProgram shadow, shadowSkinned; // the skinned one built on first use
    bool shadowSkinnedTried = false;
    std::function<bool(int)> failVariant; // see RenderDevice::FailMeshVariantsForTesting
    // What is left to build ahead at `aheadQuality`, and the 1 x 1 targets and meshes drawn with.
    struct Ahead {
        int quality = -1;
        std::vector<AheadItem> items;
        std::size_t next = 0;
        GLuint sceneFbo = 0, rbs[2] = {}, vao = 0, skinVao = 0, bufs[3] = {};
        RenderTargetHandle target;
        TextureHandle mip[2];
    } ahead;
    ShadowState shadowMap;
    SceneTarget sceneTarget;
    GLuint emptyVao = 0; // for the full-screen sky triangle
    GLuint instanceVbo = 0;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0; // small blended meshes in world space
    GLuint worldVao = 0, worldVbo = 0;                  // lines and billboards
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    std::size_t uiIboQuads = 0;
    RenderStats stats;
    int frameW = 0, frameH = 0; // the window size of the last frame, for read-backs

    // Returns 0 (white) for unknown handles so a stale handle draws plain rather than crashing.
    GLuint ResolveTexture(TextureHandle h);
    TextureHandle MakeTexture(const Bitmap& image, int filter); // 0 nearest, 1 linear, 2 mipmapped
    // depthClean: the target's depth and stencil are as cleared, so a pass laid over need not clear them.
    void DrawPass(const CameraPass& pass, int targetW, int targetH, bool firstIntoTarget, bool depthClean = false);
    void DrawUi(const std::vector<UIQuad>& quads, int width, int height);
    // The sun's depth from the opaque lit items of the frame's main pass (RenderLook.cpp).
    void DrawShadowMap(const CameraPass& main, const LookSettings& look);
    // Draws these items of `main` into the bound depth map (RenderLook.cpp).
    void DrawCasters(const CameraPass& main, const glm::mat4& lightViewProj, const std::vector<std::size_t>& rigid,
                     std::vector<std::size_t> skinned);
    // Binds the mesh program variant of this shading mode (0 lit, 1 unlit, 2 particle) at the
    // quality's look, built on first use, with the uniforms of `pass` (the pass being drawn).
    const MeshProgram& UseMesh(int mode, bool skinned);
    // The built variant, built now when it is not yet; a variant that does not build is the
    // built-in one, with its error logged once.
    const MeshProgram& MeshVariant(int mode, bool skinned, int linear, int taps);
    // The skinned shadow caster, built the first time it is asked for; prog 0 when it does not build.
    const ShadowProgram& SkinnedShadow();
    // Makes the shadow map `size` texels wide unless it is; false (shadows off) when the driver refuses.
    bool ShadowMapOf(int size);
    // Draws the next item of AheadItems at the current quality; false when none is left.
    bool CompileNextAhead();
    void DestroyAhead();
    // Items with joint matrices, one draw each (their joints are per-draw uniforms); the instance
    // layout is the pass's.
    void DrawSkinned(const CameraPass& pass, const std::vector<std::size_t>& items);
    // The window's scene goes into `sceneTarget` when the preset multisamples or draws it smaller
    // than the window (its size is then sceneTarget.w x .h); 0 when it goes straight to the window.
    GLuint SceneFramebuffer(int width, int height, const LookSettings& look);
    // Gives fbo the scene's storage (RGBA8, depth 24 and stencil 8, multisampled when samples >
    // 0) in the two renderbuffers; the framebuffer's status.
    static GLenum StoreSceneTarget(GLuint fbo, GLuint color, GLuint depth, int samples, int w, int h);
    // Also clears the window's depth and stencil, before the stretch: cleared there, at the start of
    // the window's drawing, the rasteriser folds it in rather than clearing every tile over again.
    void ResolveScene(int width, int height);
    void DestroyLook();
};

GLuint CompileProgram(const char* vs, const char* fs, std::string* error);
// Points attributes 0-3 at MeshVertex in the bound array buffer; 4-13 become per instance.
void MeshAttributes();

} // namespace qv
