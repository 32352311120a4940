#pragma once
// The plain data the renderer draws: handles, draw items, camera passes and UI quads.
// No GL types here: whoever fills these lists needs no window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace qv {

struct MeshHandle {
    std::uint32_t id = 0; // 0 = none
    explicit operator bool() const { return id != 0; }
    friend bool operator==(MeshHandle, MeshHandle) = default;
};
struct TextureHandle {
    std::uint32_t id = 0; // 0 = plain white
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TextureHandle, TextureHandle) = default;
};
struct RenderTargetHandle {
    std::uint32_t id = 0; // 0 = the window
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RenderTargetHandle, RenderTargetHandle) = default;
};

// Shading names a material can carry; anything else draws as LitDiffuse.
inline constexpr const char* kShadingLitDiffuse = "Lit/Diffuse";
inline constexpr const char* kShadingLitDiffuseTint = "Lit/DiffuseTint";
inline constexpr const char* kShadingParticleAlphaBlend = "Particle/AlphaBlend";
inline constexpr const char* kShadingUnlit = "Unlit";

// One mesh renderer's draw. Lit shadings light colour × vertex colour; "Particle/AlphaBlend" is
// unlit, alpha blended, colour × 2 × tint (the default half-grey tint leaves colour unchanged);
// "Unlit" draws colour × texture. Any alpha below 1 blends (drawn after opaque items, far to near).
struct DrawItem {
    MeshHandle mesh;
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
    std::string shading = kShadingLitDiffuse;
    glm::vec4 tint{0.5f, 0.5f, 0.5f, 0.5f}; // "_TintColor"
    int layer = 0;
    TextureHandle texture;                    // 0 = white; sprites use a quad mesh with their texture
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f}; // u0, v0, u1, v1 (v0 at the bottom)
    bool surfaceTexture = false;              // the texture is a model's colour map: opaque unless colour says not
    // A skinned mesh's joint matrices in mesh space (at most kMaxJoints, see MeshData.h); such an
    // item draws on its own, since its joints are per-draw state.
    std::shared_ptr<const std::vector<glm::mat4>> joints;
};

// A camera-facing quad in world space (particles); texture 0 = a soft round dot.
struct Billboard {
    glm::vec3 position{0.0f};
    glm::vec2 size{0.1f};
    float rotation = 0.0f; // degrees, about the view axis
    glm::vec4 color{1.0f};
    TextureHandle texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// A line through world points, drawn as a camera-facing ribbon `width` world units wide.
struct Polyline {
    std::vector<glm::vec3> points;
    glm::vec4 color{1.0f};
    float width = 0.05f;
    bool loop = false;
};

struct DirectionalLight {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f)); // where the light travels
    glm::vec3 color{0.8f, 0.78f, 0.75f};
    glm::vec3 ambient{0.4f, 0.42f, 0.47f};
    float rim = 0.35f; // brightens silhouettes so shapes separate from the background
};

// Sky gradient by view elevation (bottom at and below the horizon, top at the zenith), times
// 2 × tint: the default half-grey "_Tint" leaves the gradient's own colours unchanged.
struct SkyDesc {
    glm::vec4 top{0.32f, 0.55f, 0.88f, 1.0f};
    glm::vec4 bottom{0.80f, 0.87f, 0.95f, 1.0f};
    glm::vec4 tint{0.5f, 0.5f, 0.5f, 1.0f};
};

// One camera's draw. Passes draw in ascending depth (ties keep their order). The first pass into a
// target clears colour (to the sky when clearToSky, else to clearColor) and depth; later passes into
// the same target clear depth only.
struct CameraPass {
    float depth = 0.0f;
    glm::mat4 view{1.0f}, proj{1.0f};           // from ViewMatrix / ProjectionMatrix
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, w, h as fractions of the target (y up)
    bool clearToSky = true;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    SkyDesc sky;
    DirectionalLight light;
    RenderTargetHandle target; // 0 = the window
    std::vector<DrawItem> items;
    std::vector<Polyline> lines;
    std::vector<Billboard> billboards;
};

// A UI quad in window pixels, origin bottom-left, y up. Corners run bottom-left, bottom-right,
// top-right, top-left; uv (u0, v0, u1, v1) maps u0/v0 to the left/bottom edges.
struct UIQuad {
    glm::vec2 corners[4]{};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    TextureHandle texture; // 0 = white
    glm::vec4 color{1.0f};

    static UIQuad Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color = glm::vec4(1.0f), TextureHandle tex = {},
                       glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // A rect of `size` whose `pivot` (0..1 in the rect) sits at `at`, turned by `degrees` anticlockwise.
    static UIQuad Rotated(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, float degrees,
                          glm::vec4 color = glm::vec4(1.0f), TextureHandle tex = {},
                          glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f});
};

enum class FillOrigin { Start, End }; // Start = left (horizontal) or bottom (vertical)
// The part of a quad an image with this fill amount (0..1) shows; corners and uv are cut alike,
// so a rotated quad stays rotated. Amounts outside 0..1 are clamped.
UIQuad FillHorizontal(const UIQuad& q, float amount, FillOrigin origin = FillOrigin::Start);
UIQuad FillVertical(const UIQuad& q, float amount, FillOrigin origin = FillOrigin::Start);

struct RenderStats {
    int drawCalls = 0;
    int cameraPasses = 0;
    int meshInstances = 0;
    int triangles = 0;
    int uiQuads = 0;
    int textureUploads = 0;
    int programsBuilt = 0; // shader programs compiled and linked while drawing (see CompileAhead)
};

// Items whose layer is in the culling mask, in their given order.
std::vector<DrawItem> CullByLayer(const std::vector<DrawItem>& items, std::uint32_t cullingMask);

} // namespace qv
