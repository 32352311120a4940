#pragma once
// Draws plain draw lists with OpenGL 3.3 core: camera passes (sky, lit meshes, lines, particle
// billboards) in ascending depth, then the UI quads above everything.
//
//   auto r = RenderDevice::Create();                     // the window's GL context must be current
//   FrameDesc f{w, h};
//   CameraPass& cam = f.cameras.emplace_back();
//   cam.view = ViewMatrix(pos, rot); cam.proj = ProjectionMatrix(params, w, h);
//   cam.items.push_back({r->Primitive(PrimitiveDesc::Box()), world, colour});
//   r->Render(f); window->Swap();
//
// Handles stay valid until destroyed here or the renderer goes; the renderer owns every GL object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Bitmap.h"
#include "render/Font.h"
#include "render/MeshData.h"
#include "render/RenderTypes.h"

namespace qv {

struct FrameDesc {
    int width = 0, height = 0; // the window's drawable size in pixels
    std::vector<CameraPass> cameras;
    std::vector<UIQuad> ui; // drawn in this order over every camera (callers sort by canvas order)
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f}; // what the window shows where no camera draws
};

// How much the renderer does per pixel. Low is the plain look (direct colour, no fog). Medium
// lights in linear space with a filmic tone map, distance fog and the sun's shadows (a 1024-texel
// map, one 2 x 2 filtered tap); High doubles the map, filters nine taps and multisamples the
// scene four times. Below High a window larger than about 540 x 960 gets its world drawn at that
// many pixels and stretched; what is held up close and the interface stay at the window's size.
enum class RenderQuality { Low, Medium, High };
// "low", "medium", "high"; false for anything else.
bool ParseRenderQuality(const std::string& text, RenderQuality& out);

class RenderDevice {
public:
    // nullptr and `error` set when the GL context is unusable or a shader does not build.
    static std::unique_ptr<RenderDevice> Create(std::string* error = nullptr);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // --- meshes ---
    MeshHandle Primitive(const PrimitiveDesc& desc); // built once per distinct shape
    // {} and an error line naming the mesh when the data is malformed.
    MeshHandle CreateMesh(const MeshData& mesh, const std::string& name = "mesh");
    void DestroyMesh(MeshHandle mesh);

    // --- textures ---
    // Cached by path and kind; {} and an error line on failure. Interface sprites (drawn upright, at
    // about their own size) skip the mipmaps: no chain to build at start-up, one sample a pixel.
    // They are for UI quads, which map their uv into the image when it is padded (see Upload).
    TextureHandle LoadTexture(const std::string& pngPath, bool mipmapped = true);
    TextureHandle CreateTexture(const Bitmap& image, bool smooth = true);
    void UpdateTexture(TextureHandle tex, const Bitmap& image);
    void DestroyTexture(TextureHandle tex);
    glm::ivec2 TextureSize(TextureHandle tex) const;
    TextureHandle SoftDotTexture() const; // the default particle texture

    // --- off-screen targets (a camera renders into one, a UI raw image shows its texture) ---
    RenderTargetHandle CreateRenderTarget(int width, int height);
    void ResizeRenderTarget(RenderTargetHandle target, int width, int height);
    TextureHandle TargetTexture(RenderTargetHandle target) const;
    glm::ivec2 TargetSize(RenderTargetHandle target) const;
    void DestroyRenderTarget(RenderTargetHandle target);

    // Lets UI quads laid out with this font show its glyph pages (kept weakly).
    void UseFont(const std::shared_ptr<Font>& font);

    void Render(const FrameDesc& frame);
    // The pixels of the window's back buffer (call before Swap) or a target, top row first.
    Bitmap ReadPixels(RenderTargetHandle target = {});
    bool Screenshot(const std::string& pngPath, RenderTargetHandle target = {});

    // Starts at DefaultQuality() (software GL gets Medium, a GPU High); $QUELVAR_QUALITY overrides it.
    void SetQuality(RenderQuality q);
    RenderQuality Quality() const;
    RenderQuality DefaultQuality() const;

    // On (the default): items outside a camera's view are left out, opaque batches draw near to
    // far with the sky after them, so hidden pixels are not shaded, and small blended meshes in a
    // row share a draw call. Off draws every item on its own, in batch order, the sky first.
    void SetSubmissionWork(bool on);

    // Builds one more of the programs and driver states the game may draw with (the next in line,
    // the common ones first), so that a frame of play does not wait for a compile the first time
    // it shows something; for frames with time to spare (no world drawn). False once all are built.
    // On a software rasteriser one costs tens of milliseconds the first time ever, under a
    // millisecond once the driver's cache holds it.
    bool CompileAhead();
    // Tests: the mesh variants (by VariantKey) for which `fails` is true get a vertex source that
    // does not compile. Set it before they are built.
    void FailMeshVariantsForTesting(std::function<bool(int key)> fails);

    const RenderStats& Stats() const; // of the last Render
    void Finish();                    // waits until the GPU has drawn everything submitted (benchmarks, timing)

    struct Impl;

private:
    explicit RenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qv
