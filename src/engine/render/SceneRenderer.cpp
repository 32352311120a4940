// The scene -> frame description adapter. Index:
//   --- walking the scene ---     cameras, meshes, sprites, lines and the light in one pass
//   --- meshes ---                primitives through the device's cache, authored ones by content
//   --- particles ---             ParticleEmitter components -> the particle system
//   --- UI ---                    images, raw images and texts in canvas draw order
#include "render/SceneRenderer.h"

#include "components/SkyMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "assets/Assets.h"
#include "components/Camera.h"
#include "components/CameraMapping.h"
#include "components/Light.h"
#include "components/LineRenderer.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "components/SpriteRenderer.h"
#include "core/Hash.h"
#include "core/Log.h"
#include "render/CameraMath.h"
#include "render/MeshOfFilter.h"
#include "render/ParticleEmitter.h"
#include "render/Text.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

namespace qv {
namespace {

constexpr long long kSweepEvery = 120; // frames between drops of meshes nobody drew
constexpr float kSpritePixelsPerUnit = 100.0f;

glm::vec4 V(const Color& c) { return c.ToVec4(); }

std::uint64_t HashMesh(const Mesh& m) {
    std::uint64_t h = kFnvOffset;
    // A model's part is immutable and shared: its address names it.
    if (m.shared) return Fnv1a(h, &m.shared, sizeof(void*)) ^ 0x9e3779b97f4a7c15ull;
    h = Fnv1a(h, m.vertices.data(), m.vertices.size() * sizeof(Vec3));
    h = Fnv1a(h, m.indices.data(), m.indices.size() * sizeof(int));
    h = Fnv1a(h, m.normals.data(), m.normals.size() * sizeof(Vec3));
    const std::size_t sizes[3] = {m.vertices.size(), m.indices.size(), m.normals.size()};
    return Fnv1a(h, sizes, sizeof(sizes));
}

} // namespace

namespace {
// Each joint's pose as it stands now, relative to the mesh's node: the mesh's vertices are in its
// bind pose, which the inverse bind matrix takes into the joint's frame. A joint node that went
// missing holds its part in the bind pose.
std::shared_ptr<const std::vector<glm::mat4>> JointMatrices(const SkinnedMeshRenderer& skin,
                                                            const glm::mat4& meshWorld) {
    const Node* root = skin.node();
    for (int i = 0; i < skin.jointRoot && root->parent(); ++i) root = root->parent();
    const glm::mat4 toMesh = glm::inverse(meshWorld);
    auto out = std::make_shared<std::vector<glm::mat4>>();
    const std::size_t n = std::min(skin.jointPaths.size(), std::size_t(kMaxJoints));
    out->reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const Node* joint = root->Find(skin.jointPaths[j]);
        const glm::mat4 ibm = j < skin.inverseBind.size() ? skin.inverseBind[j] : glm::mat4(1.0f);
        out->push_back(joint ? toMesh * joint->localToWorldMatrix() * ibm : glm::mat4(1.0f));
    }
    return out;
}
} // namespace

struct SceneRenderer::Gathered {
    std::vector<const Camera*> cameras;
    std::vector<DrawItem> items;
    std::vector<const MeshFilter*> sources;                          // per item: the filter it may merge by, or null
    std::vector<glm::vec4> tints;                                    // per item: its material's world tint
    std::vector<std::pair<int, Polyline>> lines;                     // with their layer
    std::vector<std::pair<std::size_t, std::string>> targetTextures; // item index, target name
    std::vector<std::pair<int, Graphic*>> graphics;                  // canvas sorting order, widget
    const Light* light = nullptr;
};

namespace {

// Alpha of every enabled canvas group above (and on) the node.
float GroupAlpha(const Node* n) {
    float a = 1.0f;
    for (; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

// The same order as EventSystem::GraphicsInDrawOrder (what is drawn last is what a touch hits):
// canvas sorting order, then hierarchy order.
// (Gathered during the scene walk, which visits the nodes in the same order.)
void CollectGraphic(Node* n, std::vector<std::pair<int, Graphic*>>& out) {
    if (auto* g = n->GetComponent<Graphic>())
        if (g->enabled())
            if (auto* c = CanvasOf(n)) out.emplace_back(c->EffectiveSortingOrder(), g);
}

UIQuad QuadOf(const glm::vec2 px[4]) {
    // WorldCorners run LL, UL, UR, LR; UI quads run BL, BR, TR, TL.
    UIQuad q;
    q.corners[0] = px[0];
    q.corners[1] = px[3];
    q.corners[2] = px[2];
    q.corners[3] = px[1];
    return q;
}

// The part of a quad at fractions [u0, u1] x [v0, v1] of its edges (corners and uv alike).
UIQuad SubQuad(const UIQuad& q, glm::vec2 lo, glm::vec2 hi) {
    const glm::vec2 o = q.corners[0], ex = q.corners[1] - q.corners[0], ey = q.corners[3] - q.corners[0];
    UIQuad r = q;
    r.corners[0] = o + ex * lo.x + ey * lo.y;
    r.corners[1] = o + ex * hi.x + ey * lo.y;
    r.corners[2] = o + ex * hi.x + ey * hi.y;
    r.corners[3] = o + ex * lo.x + ey * hi.y;
    const glm::vec2 uv0(q.uv.x, q.uv.y), duv(q.uv.z - q.uv.x, q.uv.w - q.uv.y);
    r.uv = {uv0.x + duv.x * lo.x, uv0.y + duv.y * lo.y, uv0.x + duv.x * hi.x, uv0.y + duv.y * hi.y};
    return r;
}

HAlign HOf(Text::Anchor a) {
    switch (a) {
    case Text::Anchor::UpperLeft:
    case Text::Anchor::MiddleLeft:
    case Text::Anchor::LowerLeft: return HAlign::Left;
    case Text::Anchor::UpperRight:
    case Text::Anchor::MiddleRight:
    case Text::Anchor::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
    }
}

VAlign VOf(Text::Anchor a) {
    switch (a) {
    case Text::Anchor::UpperLeft:
    case Text::Anchor::UpperCenter:
    case Text::Anchor::UpperRight: return VAlign::Top;
    case Text::Anchor::LowerLeft:
    case Text::Anchor::LowerCenter:
    case Text::Anchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
    }
}

} // namespace

SceneRenderer::SceneRenderer(RenderDevice& device, std::string fontPath)
    : device_(device), fontPath_(std::move(fontPath)), still_(device) {}

void SceneRenderer::SetSubmissionWork(bool on) {
    submissionWork_ = on;
    device_.SetSubmissionWork(on);
    if (!on) still_.Clear();
}

SceneRenderer::~SceneRenderer() {
    for (auto& [hash, e] : meshes_) device_.DestroyMesh(e.handle);
    for (auto& [image, e] : modelTextures_) device_.DestroyTexture(e.handle);
    for (auto& [name, t] : targets_) device_.DestroyRenderTarget(t);
}

void SceneRenderer::WarnOnce(const std::string& key, const std::string& message) {
    if (warned_[key]) return;
    warned_[key] = true;
    LogWarning(message);
}

Font* SceneRenderer::DefaultFont() {
    if (!fontTried_) {
        fontTried_ = true;
        font_ = Font::LoadDefault(fontPath_);
        if (font_) device_.UseFont(font_);
        else
            LogError("no font for the interface's texts" +
                     (fontPath_.empty() ? std::string() : " (" + fontPath_ + ")") + ": texts are not drawn");
    }
    return font_.get();
}

RenderTargetHandle SceneRenderer::Target(const std::string& name) const {
    const auto it = targets_.find(name);
    return it == targets_.end() ? RenderTargetHandle{} : it->second;
}

RenderTargetHandle SceneRenderer::TargetFor(const std::string& name, int w, int h) {
    auto it = targets_.find(name);
    if (it == targets_.end()) {
        const RenderTargetHandle t = device_.CreateRenderTarget(w, h);
        if (!t) return {};
        it = targets_.emplace(name, t).first;
    } else {
        device_.ResizeRenderTarget(it->second, w, h); // targets follow the screen's size
    }
    return it->second;
}

TextureHandle SceneRenderer::SpriteTexture(const std::string& name, bool inWorld) {
    if (auto it = sprites_.find({name, inWorld}); it != sprites_.end()) return it->second;
    TextureHandle tex;
    Assets* assets = Assets::Current();
    if (auto path = assets ? assets->SpritePath(name) : std::nullopt)
        tex = device_.LoadTexture(path->string(), inWorld);
    else if (!sprites_.count({name, !inWorld}))
        LogWarning("no sprite named '" + name + "'" + (assets ? "" : " (no asset catalogue)"));
    sprites_[{name, inWorld}] = tex;
    return tex;
}

// --- meshes ---

SceneRenderer::FilterEntry& SceneRenderer::EntryOf(const MeshFilter& f) {
    FilterEntry& fe = filters_[&f];
    if (fe.life.expired() || fe.life.owner_before(f.LifeToken()) || f.LifeToken().owner_before(fe.life)) {
        fe = FilterEntry{};
        fe.life = f.LifeToken();
    }
    return fe;
}

MeshHandle SceneRenderer::TrianglesFor(const MeshFilter& f) {
    const std::uint64_t hash = HashMesh(f.mesh);
    FilterEntry& fe = EntryOf(f);
    if (fe.handle && !fe.primitive && fe.hash == hash) {
        meshes_[hash].lastUsed = frame_;
        return fe.handle;
    }
    fe.primitive = false;
    fe.hash = hash;
    auto it = meshes_.find(hash);
    if (it == meshes_.end()) {
        std::string error;
        const MeshData data = MeshDataOf(f.mesh, &error);
        const std::string name = f.node() ? f.node()->name : std::string("mesh");
        MeshHandle h;
        if (error.empty()) h = device_.CreateMesh(data, name);
        else WarnOnce("mesh " + std::to_string(hash), "mesh of '" + name + "' is not drawn: " + error);
        it = meshes_.emplace(hash, MeshEntry{hash, h, frame_}).first;
    }
    it->second.lastUsed = frame_;
    fe.handle = it->second.handle;
    return fe.handle;
}

MeshHandle SceneRenderer::MeshFor(const MeshFilter& f, glm::mat4& shape) {
    PrimitiveDesc desc;
    if (!PrimitiveOf(f.mesh, desc, shape)) {
        shape = glm::mat4(1.0f);
        return TrianglesFor(f);
    }
    FilterEntry& fe = EntryOf(f);
    if (!fe.handle || !fe.primitive || !(fe.desc == desc)) {
        fe.handle = device_.Primitive(desc);
        fe.primitive = true;
        fe.desc = desc;
        fe.hash = 0;
    }
    return fe.handle;
}

TextureHandle SceneRenderer::ModelTexture(const std::shared_ptr<const Bitmap>& image) {
    auto it = modelTextures_.find(image.get());
    if (it != modelTextures_.end() && !it->second.image.expired()) return it->second.handle;
    if (it != modelTextures_.end()) device_.DestroyTexture(it->second.handle); // an old image's address reused
    const TextureHandle h = device_.CreateTexture(*image, true);
    modelTextures_[image.get()] = {image, h};
    return h;
}

void SceneRenderer::SweepMeshes() {
    std::erase_if(filters_, [](const auto& kv) { return kv.second.life.expired(); });
    for (auto it = modelTextures_.begin(); it != modelTextures_.end();) {
        if (it->second.image.expired()) {
            device_.DestroyTexture(it->second.handle);
            it = modelTextures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kSweepEvery) {
            device_.DestroyMesh(it->second.handle);
            for (auto& [f, fe] : filters_)
                if (fe.hash == it->first) fe = FilterEntry{};
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- particles ---

void SceneRenderer::Update(Scene& scene, float dt) {
    std::vector<ParticleEmitter*> live;
    live = scene.Root()->GetComponentsInChildren<ParticleEmitter>();
    std::unordered_map<const void*, bool> seen;
    for (ParticleEmitter* pe : live) {
        if (!pe->enabled()) continue;
        EmitterEntry& e = emitters_[pe];
        if (e.life.expired() || e.life.owner_before(pe->LifeToken()) || pe->LifeToken().owner_before(e.life)) {
            e = EmitterEntry{};
            e.life = pe->LifeToken();
        }
        seen[pe] = true;
        if (pe->stopRequests() != e.stops) {
            e.stops = pe->stopRequests();
            for (int id : e.ids) particles_.Stop(id);
            e.ids.clear();
        }
        if (pe->playRequests() != e.plays) {
            // Plays asked for between two looks start once: a burst, not a pile of them.
            e.plays = pe->playRequests();
            const Vec3 at = pe->node()->position();
            ParticleEmitterDesc d;
            if (pe->preset == "Sparkle") d = ParticleEmitterDesc::Sparkle(at, V(pe->color));
            else if (pe->preset == "CoinRain") d = ParticleEmitterDesc::CoinRain(at, pe->extents, pe->duration);
            else {
                if (pe->preset != "Burst")
                    WarnOnce("preset " + pe->preset,
                             "particle preset '" + pe->preset + "' is unknown; it plays as Burst");
                d = ParticleEmitterDesc::Burst(at, V(pe->color), std::max(1, pe->count));
            }
            const float k = pe->scale > 0.0f ? pe->scale : 1.0f;
            d.sizeStart *= k;
            d.sizeEnd *= k;
            d.speedMin *= k;
            d.speedMax *= k;
            d.gravity *= k;
            if (pe->preset != "CoinRain") d.extents *= k; // the rain's box is given in world units
            d.layer = pe->node()->layer;
            e.ids.push_back(particles_.Play(d));
        }
    }
    // An emitter that went away (destroyed, disabled, inactive) stops emitting; its particles fade.
    // A switched-off one keeps its counts, so switching it back on replays only what it asks anew.
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        if (!seen.count(it->first)) {
            for (int id : it->second.ids) particles_.Stop(id);
            it->second.ids.clear();
        }
        if (it->second.life.expired()) it = emitters_.erase(it);
        else ++it;
    }
    particles_.Update(dt);
}

// --- walking the scene ---

namespace {

enum class Kind : std::uint8_t { Other, Camera, Light, Line, Sprite, Mesh, SkinnedMesh };

// What the renderer reads from a component, by its class, worked out once per class: most of a
// stage's components are the game's own and draw nothing, and a chain of casts for each of them,
// every frame, was a good part of the scene walk.
Kind KindOf(const Component* c) {
    thread_local std::unordered_map<const std::type_info*, Kind> kinds;
    const std::type_info* type = &typeid(*c);
    if (const auto it = kinds.find(type); it != kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<const Camera*>(c)) k = Kind::Camera;
    else if (dynamic_cast<const Light*>(c)) k = Kind::Light;
    else if (dynamic_cast<const LineRenderer*>(c)) k = Kind::Line;
    else if (dynamic_cast<const SpriteRenderer*>(c)) k = Kind::Sprite;
    else if (dynamic_cast<const SkinnedMeshRenderer*>(c)) k = Kind::SkinnedMesh;
    else if (dynamic_cast<const MeshRenderer*>(c)) k = Kind::Mesh;
    kinds.emplace(type, k);
    return k;
}

} // namespace

void SceneRenderer::Gather(Node* n, Gathered& g) {
    if (!n->activeInHierarchy()) return;
    CollectGraphic(n, g.graphics);
    for (const auto& comp : n->components()) {
        Component* c = comp.get();
        if (!c->enabled()) continue;
        const Kind kind = KindOf(c);
        if (kind == Kind::Other) continue;
        if (kind == Kind::Camera) {
            g.cameras.push_back(static_cast<Camera*>(c));
        } else if (kind == Kind::Light) {
            if (!g.light) g.light = static_cast<Light*>(c);
        } else if (kind == Kind::Line) {
            auto* line = static_cast<LineRenderer*>(c);
            if (line->points.size() < 2) continue;
            Polyline pl;
            pl.points.reserve(line->points.size());
            for (const Vec3& p : line->points) pl.points.push_back(line->useWorldSpace ? p : n->TransformPoint(p));
            pl.color = V(line->material.color);
            pl.width = line->width;
            pl.loop = line->loop;
            g.lines.emplace_back(n->layer, std::move(pl));
        } else if (kind == Kind::Sprite) {
            auto* sr = static_cast<SpriteRenderer*>(c);
            if (sr->sprite.empty()) continue;
            const TextureHandle tex = SpriteTexture(sr->sprite, true);
            if (!tex) continue;
            const glm::ivec2 ts = device_.TextureSize(tex);
            DrawItem it;
            it.mesh = device_.Primitive(PrimitiveDesc::Quad(1.0f, 1.0f));
            it.world = glm::scale(n->localToWorldMatrix(), glm::vec3(glm::vec2(ts) / kSpritePixelsPerUnit, 1.0f));
            it.color = V(sr->material.color);
            it.shading = kShadingUnlit;
            it.texture = tex;
            it.layer = n->layer;
            g.items.push_back(std::move(it));
            g.sources.push_back(nullptr);
            g.tints.push_back(glm::vec4(1.0f));
        } else {
            auto* r = static_cast<Renderer*>(c); // a mesh or skinned mesh renderer
            const MeshFilter* f = n->GetComponent<MeshFilter>();
            if (!f) continue;
            DrawItem it;
            glm::mat4 shape(1.0f);
            it.mesh = MeshFor(*f, shape);
            if (!it.mesh) continue;
            it.world = n->localToWorldMatrix() * shape;
            // The material colour is the world tint; the surface's own colour is "_BaseColor".
            static const std::string kBaseColor = "_BaseColor", kTintColor = "_TintColor";
            it.color = V(r->material.color) * V(r->material.GetColor(kBaseColor));
            it.shading = r->material.shader;
            if (r->material.HasColor(kTintColor)) it.tint = V(r->material.GetColor(kTintColor));
            if (f->mesh.texture && f->mesh.shared) {
                it.texture = ModelTexture(f->mesh.texture);
                it.surfaceTexture = true;
            }
            if (auto* skin = kind == Kind::SkinnedMesh ? static_cast<SkinnedMeshRenderer*>(r) : nullptr;
                skin && !skin->jointPaths.empty() && f->mesh.shared && !f->mesh.shared->joints.empty())
                it.joints = JointMatrices(*skin, it.world);
            // What a camera draws into its target (an earlier camera this frame, by depth).
            if (!r->material.texture.empty()) g.targetTextures.emplace_back(g.items.size(), r->material.texture);
            it.layer = n->layer;
            g.items.push_back(std::move(it));
            g.tints.push_back(V(r->material.color));
            // A rig bends skinned meshes, so their pose is not the node's alone.
            g.sources.push_back(kind == Kind::Mesh ? f : nullptr);
        }
    }
    for (int i = 0; i < n->childCount(); ++i) Gather(n->GetChild(i), g);
}

// What cameras lay over the world in the window (the held bow, the hand: depth-only, no target)
// shows up close. The world's tint darkens the scenery for a night hunt; at full strength it left
// those near black, so on them a dark tint keeps its hue at full brightness and fades part of the
// way to white: they read as lit by the player's own light, still in the night's colour.
void SceneRenderer::LiftHeldTints(Gathered& g) {
    std::uint32_t held = 0;
    for (const Camera* cam : g.cameras)
        if (cam->targetTexture.empty() && cam->clearFlags == CameraClearFlags::DepthOnly)
            held |= std::uint32_t(cam->cullingMask);
    if (!held) return;
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        DrawItem& it = g.items[i];
        const glm::vec4 t = g.tints[i];
        const float top = std::max({t.x, t.y, t.z});
        if (top <= 0.0f || top >= 1.0f || !InCullingMask(held, it.layer)) continue;
        const glm::vec4 lifted(glm::mix(glm::vec3(t) / top, glm::vec3(1.0f), 0.6f * (1.0f - top)), t.w);
        it.color = it.color / glm::max(t, glm::vec4(1e-6f)) * lifted;
    }
}

FrameDesc SceneRenderer::BuildFrame(Scene& scene, int width, int height) {
    ++frame_;
    if (frame_ % kSweepEvery == 0) SweepMeshes();
    FrameDesc f;
    f.width = width;
    f.height = height;

    Gathered g;
    Gather(scene.Root(), g);

    DirectionalLight light;
    if (g.light) {
        light.direction = g.light->node()->forward();
        // A white light of intensity 1 lights as the device's default light does.
        light.color = glm::vec3(V(g.light->color)) * g.light->intensity * 0.8f;
    }
    SkyDesc sky;
    if (const SkyMaterial* m = SkyMaterial::Current()) {
        sky.top = V(m->top);
        sky.bottom = V(m->bottom);
        sky.tint = V(m->tint);
    } else {
        const SkySettings& skySet = SkySettings::Scene();
        sky.top = V(skySet.top);
        sky.bottom = V(skySet.bottom);
        sky.tint = V(skySet.tint);
    }

    std::stable_sort(g.cameras.begin(), g.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    auto targetOf = [&](const Camera* cam) {
        const bool own = cam->targetSize.x >= 1 && cam->targetSize.y >= 1;
        return TargetFor(cam->targetTexture, own ? int(cam->targetSize.x) : width,
                         own ? int(cam->targetSize.y) : height);
    };
    // Surfaces that show a camera's target find it even on the frame the target is made.
    for (const Camera* cam : g.cameras)
        if (!cam->targetTexture.empty()) targetOf(cam);
    for (auto& [index, name] : g.targetTextures)
        if (RenderTargetHandle t = Target(name)) g.items[index].texture = device_.TargetTexture(t);
    LiftHeldTints(g);
    if (submissionWork_) still_.Apply(g.items, g.sources);
    for (const Camera* cam : g.cameras) {
        CameraPass& p = f.cameras.emplace_back();
        p.depth = cam->depth;
        int tw = width, th = height;
        if (!cam->targetTexture.empty()) {
            p.target = targetOf(cam);
            if (!p.target) {
                f.cameras.pop_back();
                continue;
            }
            const glm::ivec2 s = device_.TargetSize(p.target);
            tw = s.x;
            th = s.y;
        }
        const Node* n = cam->node();
        p.view = ViewMatrix(n->position(), n->rotation());
        p.proj = ProjectionMatrix(CameraParamsOf(*cam), float(tw), float(th));
        p.clearToSky = cam->clearFlags == CameraClearFlags::Skybox;
        p.clearColor = glm::vec4(0.0f); // DepthOnly into a target leaves it transparent
        p.sky = sky;
        p.light = light;
        const auto mask = std::uint32_t(cam->cullingMask);
        p.items = CullByLayer(g.items, mask);
        for (const auto& [layer, line] : g.lines)
            if (InCullingMask(mask, layer)) p.lines.push_back(line);
        particles_.AppendBillboards(p.billboards, mask);
    }

    std::stable_sort(g.graphics.begin(), g.graphics.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, gr] : g.graphics) AddGraphic(*gr, f.ui);
    return f;
}

void SceneRenderer::Render(Scene& scene, int width, int height) { device_.Render(BuildFrame(scene, width, height)); }

// --- UI ---

void SceneRenderer::AddGraphic(const Graphic& g, std::vector<UIQuad>& out) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    const float groupAlpha = GroupAlpha(g.node());
    if (groupAlpha <= 0.0f) return;
    Vec2 corners[4];
    rt->WorldCorners(corners);
    glm::vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = Canvas::CanvasToScreen(corners[i]);
    if (auto* img = dynamic_cast<const Image*>(&g)) AddImage(*img, px, groupAlpha, out);
    else if (auto* raw = dynamic_cast<const RawImage*>(&g)) AddRawImage(*raw, px, groupAlpha, out);
    else if (auto* text = dynamic_cast<const Text*>(&g)) AddText(*text, px, groupAlpha, out);
}

void SceneRenderer::AddImage(const Image& img, const glm::vec2 px[4], float groupAlpha, std::vector<UIQuad>& out) {
    UIQuad q = QuadOf(px);
    q.color = V(img.color);
    q.color.w *= groupAlpha;
    if (q.color.w <= 0.0f) return;
    if (!img.sprite.empty()) q.texture = SpriteTexture(img.sprite); // a missing sprite draws the plain colour
    if (img.preserveAspect && q.texture) {
        const glm::ivec2 ts = device_.TextureSize(q.texture);
        const float rw = glm::length(q.corners[1] - q.corners[0]), rh = glm::length(q.corners[3] - q.corners[0]);
        if (ts.x > 0 && ts.y > 0 && rw > 0 && rh > 0) {
            const float want = float(ts.x) / float(ts.y), have = rw / rh;
            const glm::vec2 keep = want > have ? glm::vec2(1.0f, have / want) : glm::vec2(want / have, 1.0f);
            const UIQuad fitted = SubQuad(q, (1.0f - keep) * 0.5f, (1.0f + keep) * 0.5f);
            std::copy(std::begin(fitted.corners), std::end(fitted.corners), std::begin(q.corners));
        }
    }
    if (img.type == Image::Type::Filled) {
        const FillOrigin origin = img.fillOrigin == 1 ? FillOrigin::End : FillOrigin::Start;
        if (img.fillMethod == Image::FillMethod::Horizontal) q = FillHorizontal(q, img.fillAmount, origin);
        else if (img.fillMethod == Image::FillMethod::Vertical) q = FillVertical(q, img.fillAmount, origin);
        else if (img.fillAmount <= 0.0f) return; // radial fills show whole until empty
    }
    out.push_back(q);
}

void SceneRenderer::AddRawImage(const RawImage& img, const glm::vec2 px[4], float groupAlpha,
                                std::vector<UIQuad>& out) {
    UIQuad q = QuadOf(px);
    q.color = V(img.color);
    q.color.w *= groupAlpha;
    if (q.color.w <= 0.0f) return;
    q.uv = {img.uvRect.x, img.uvRect.y, img.uvRect.x + img.uvRect.z, img.uvRect.y + img.uvRect.w};
    if (!img.texture.empty()) {
        if (const RenderTargetHandle t = Target(img.texture)) {
            q.texture = device_.TargetTexture(t);
        } else {
            // Not a target (yet): a sprite of that name, else nothing rather than a white block.
            Assets* assets = Assets::Current();
            if (!assets || !assets->SpritePath(img.texture)) {
                WarnOnce("raw " + img.texture, "raw image '" + img.node()->name + "' shows '" + img.texture +
                                                   "', which is neither a camera's target nor a sprite");
                return;
            }
            q.texture = SpriteTexture(img.texture);
        }
    }
    out.push_back(q);
}

void SceneRenderer::AddText(const Text& t, const glm::vec2 px[4], float groupAlpha, std::vector<UIQuad>& out) {
    if (t.text.empty()) return;
    Font* font = DefaultFont();
    if (!font) return;
    if (!t.font.empty())
        WarnOnce("font " + t.font, "font '" + t.font + "' is not available; texts use the default font");
    const float scale = Canvas::ScaleFactor();
    const RectTransform* rt = t.rectTransform();
    const glm::vec2 size = glm::vec2(rt->rect().size()) * scale; // before the widget's own scale and turn
    TextStyle st;
    st.fontSize = std::max(1.0f, float(t.fontSize) * scale);
    st.color = V(t.color);
    st.hAlign = HOf(t.alignment);
    st.vAlign = VOf(t.alignment);
    st.richText = t.richText;
    st.outline = t.outline;
    st.outlineColor = V(t.outlineColor);
    st.outlineDistance = t.outlineDistance * scale;
    const glm::vec2 origin = px[0];
    TextLayout layout = LayoutText(*font, t.Shown(), st, origin, origin + size);
    // The widget's scale and rotation: its lower edge and left edge as they stand on screen.
    const glm::vec2 ex = px[3] - px[0], ey = px[1] - px[0];
    glm::vec2 s(size.x > 0 ? glm::length(ex) / size.x : 1.0f, size.y > 0 ? glm::length(ey) / size.y : 1.0f);
    if (ex.x * ey.y - ex.y * ey.x < 0.0f) s.y = -s.y; // mirrored
    const float degrees = glm::degrees(std::atan2(ex.y, ex.x));
    if (std::abs(degrees) > 1e-3f || std::abs(s.x - 1.0f) > 1e-4f || std::abs(s.y - 1.0f) > 1e-4f)
        TransformQuads(layout.quads, origin, degrees, s);
    for (UIQuad& q : layout.quads) {
        q.color.w *= groupAlpha;
        out.push_back(q);
    }
}

} // namespace qv
