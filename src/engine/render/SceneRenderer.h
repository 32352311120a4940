#pragma once
// Turns the scene into the render device's frame description: what the window build draws.
//
//   SceneRenderer sr(*device);                 // the device's GL context must be current
//   host.Frame(events, dt);
//   sr.Update(scene, Time::deltaTime());         // particle effects
//   sr.Render(scene, drawableW, drawableH);    // BuildFrame + RenderDevice::Render
//   window->Swap();
//
// What it reads, every frame, from the active nodes (hierarchy order):
//   Camera             one pass each, in ascending depth: the node's world pose, field of view or
//                      physical lens, far plane, culling mask, Skybox (sky) or DepthOnly (no colour
//                      clear: an off-screen target stays transparent where nothing is drawn);
//                      targetTexture names an off-screen target made on demand at the frame's size
//   MeshRenderer, SkinnedMeshRenderer + MeshFilter   meshes with their material (colour, shading,
//                      "_TintColor"); authored triangles are uploaded once per distinct mesh, a
//                      model's colour map once per image; a skinned renderer's joint nodes pose
//                      its vertices
//   SpriteRenderer     a quad of the sprite's pixel size / 100 world units, colour × texture
//   LineRenderer       a polyline (local points go through the node's transform)
//   Light              the first enabled one is the directional light along its node's +Z
//   ParticleEmitter    effects, started and advanced by Update
//   SkySettings::Scene()  the sky of the first pass into each target
//   (meshes that stand still for StillMeshes::kStillFrames frames draw merged, see StillMeshes.h)
//   Canvas widgets     Image, RawImage and Text, in canvas sorting order then hierarchy order
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Particles.h"
#include "render/RenderDevice.h"
#include "render/SkySettings.h"
#include "render/StillMeshes.h"

namespace qv {

class Scene;
class Node;
class MeshFilter;
class Graphic;
class Image;
class RawImage;
class Text;
struct Mesh;

class SceneRenderer {
public:
    // The device must outlive this. fontPath overrides the default font (the --font option).
    explicit SceneRenderer(RenderDevice& device, std::string fontPath = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Starts the plays and stops that ParticleEmitter components asked for, ends the effects of
    // emitters that went away, and advances every particle by dt (scaled time: pausing freezes them).
    void Update(Scene& scene, float dt);
    // The frame at this drawable size. Canvas::ScreenSize must be the same size (the host sets both).
    FrameDesc BuildFrame(Scene& scene, int width, int height);
    void Render(Scene& scene, int width, int height);

    // The off-screen target of a camera's targetTexture name; {} until a camera has asked for it.
    RenderTargetHandle Target(const std::string& name) const;
    RenderDevice& Device() { return device_; }
    // On (the default): still scenery merges into a few meshes and the device culls and orders
    // batches near to far. Off: every item is drawn as gathered, the same picture at more cost
    // (what benchmarks and the look's tests compare against).
    void SetSubmissionWork(bool on);
    ParticleSystem& Particles() { return particles_; }
    // The default font (loaded on first use); null when no font can be found (logged once).
    Font* DefaultFont();

private:
    struct MeshEntry {
        std::uint64_t hash = 0;
        MeshHandle handle;
        long long lastUsed = 0;
    };
    struct FilterEntry {
        std::weak_ptr<char> life; // the MeshFilter's; expired entries are dropped
        std::uint64_t hash = 0;
        std::size_t sizes = 0;
        MeshHandle handle;
        // A primitive's shape: the device's mesh of it is looked up by a text key, once per shape.
        bool primitive = false;
        PrimitiveDesc desc;
    };
    struct EmitterEntry {
        std::weak_ptr<char> life;
        int plays = 0, stops = 0;
        std::vector<int> ids; // the particle system's emitters it started
    };

    struct Gathered;
    void Gather(Node* n, Gathered& g);
    void LiftHeldTints(Gathered& g);
    MeshHandle MeshFor(const MeshFilter& filter, glm::mat4& shapeTransform);
    MeshHandle TrianglesFor(const MeshFilter& filter);
    FilterEntry& EntryOf(const MeshFilter& filter); // a new one when the filter is not the one seen before
    RenderTargetHandle TargetFor(const std::string& name, int width, int height);
    // World sprites are mipmapped (seen far and slanted); interface ones are not (see LoadTexture).
    TextureHandle SpriteTexture(const std::string& name, bool inWorld = false);
    void AddGraphic(const Graphic& g, std::vector<UIQuad>& out);
    void AddImage(const Image& img, const glm::vec2 px[4], float groupAlpha, std::vector<UIQuad>& out);
    void AddRawImage(const RawImage& img, const glm::vec2 px[4], float groupAlpha, std::vector<UIQuad>& out);
    void AddText(const Text& text, const glm::vec2 px[4], float groupAlpha, std::vector<UIQuad>& out);
    void SweepMeshes();
    void WarnOnce(const std::string& key, const std::string& message);

    RenderDevice& device_;
    std::string fontPath_;
    std::shared_ptr<Font> font_;
    bool fontTried_ = false;
    ParticleSystem particles_;
    StillMeshes still_;
    bool submissionWork_ = true;
    long long frame_ = 0;
    std::unordered_map<const MeshFilter*, FilterEntry> filters_;
    std::unordered_map<std::uint64_t, MeshEntry> meshes_; // authored meshes by content
    std::unordered_map<const void*, EmitterEntry> emitters_;
    std::map<std::string, RenderTargetHandle> targets_;
    std::map<std::pair<std::string, bool>, TextureHandle> sprites_; // {} where it could not be loaded
    struct ModelTextureEntry {
        std::weak_ptr<const Bitmap> image; // the model's; dropped with it
        TextureHandle handle;
    };
    std::unordered_map<const Bitmap*, ModelTextureEntry> modelTextures_;
    TextureHandle ModelTexture(const std::shared_ptr<const Bitmap>& image);
    std::map<std::string, bool> warned_;
};

} // namespace qv
