#include "render/StillMeshes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "components/MeshFilter.h"
#include "render/MeshOfFilter.h"

namespace qv {
namespace {

bool Mergeable(const DrawItem& it) {
    return !it.texture && it.color.w >= 1.0f && it.shading != kShadingParticleAlphaBlend;
}

// A pose's exact bits: "unchanged" means the same floats, and the members' order must not hang
// on the hash map's.
std::array<std::uint32_t, 16> Bits(const glm::mat4& m) { return std::bit_cast<std::array<std::uint32_t, 16>>(m); }

bool SamePose(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.layer == b.layer && a.texture == b.texture && a.shading == b.shading &&
           Bits(a.world) == Bits(b.world) && a.color == b.color && a.tint == b.tint && a.uvRect == b.uvRect;
}

std::int64_t KeyOf(const DrawItem& it) {
    const auto cell = [](float v) {
        return std::int64_t(std::clamp(std::floor(v / StillMeshes::kPatch), -1.0e6f, 1.0e6f)) & 0x1FFFFF;
    };
    const std::int64_t kind = std::int64_t(it.layer & 31) * 2 + (it.shading == kShadingUnlit ? 1 : 0);
    return (kind << 42) | (cell(it.world[3].x) << 21) | cell(it.world[3].z);
}

// The mesh the device drew the piece's item with, in the item's own space.
MeshData LocalMesh(const MeshFilter& f) {
    PrimitiveDesc desc;
    glm::mat4 shape;
    if (PrimitiveOf(f.mesh, desc, shape)) return BuildPrimitive(desc);
    return MeshDataOf(f.mesh);
}

} // namespace

StillMeshes::StillMeshes(RenderDevice& device) : device_(device) {}

StillMeshes::~StillMeshes() { Clear(); }

void StillMeshes::Clear() {
    for (auto& [key, g] : groups_) device_.DestroyMesh(g.mesh);
    groups_.clear();
    pieces_.clear();
    lastBuilt_.clear();
}

void StillMeshes::Dissolve(std::int64_t key) {
    const auto it = groups_.find(key);
    if (it == groups_.end()) return;
    for (const MeshFilter* m : it->second.members)
        if (auto p = pieces_.find(m); p != pieces_.end()) p->second.group = -1;
    device_.DestroyMesh(it->second.mesh);
    groups_.erase(it);
}

void StillMeshes::Build(std::int64_t key, std::vector<Piece*>& members) {
    MeshData merged;
    std::unordered_map<std::uint32_t, MeshData> locals; // pieces of one shape share its triangles
    for (Piece* p : members) {
        auto [at, fresh] = locals.try_emplace(p->item.mesh.id);
        if (fresh) at->second = LocalMesh(*p->filter);
        const MeshData& m = at->second;
        if (m.positions.empty() || m.normals.size() != m.positions.size()) continue;
        const glm::mat4& w = p->item.world;
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(w)));
        const bool mirrored = glm::determinant(glm::mat3(w)) < 0.0f;
        const auto base = std::uint32_t(merged.positions.size());
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            merged.positions.push_back(glm::vec3(w * glm::vec4(m.positions[i], 1.0f)));
            merged.normals.push_back(nm * m.normals[i]);
            merged.colors.push_back((m.colors.empty() ? glm::vec4(1.0f) : m.colors[i]) * p->item.color);
            merged.uvs.push_back(m.uvs.empty() ? glm::vec2(0.5f) : m.uvs[i]);
        }
        // A mirrored piece winds the other way round on screen; turning its triangles keeps one
        // front-face rule for the whole group.
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            merged.indices.insert(merged.indices.end(),
                                  {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
        }
    }
    if (merged.indices.empty()) return;
    Group g;
    g.mesh = device_.CreateMesh(merged, "still scenery");
    if (!g.mesh) return;
    g.item.mesh = g.mesh;
    g.item.shading = members.front()->item.shading;
    g.item.layer = members.front()->item.layer;
    g.built = frame_;
    for (Piece* p : members) {
        g.members.push_back(p->filter);
        p->group = key;
    }
    groups_.emplace(key, std::move(g));
    lastBuilt_[key] = frame_;
}

void StillMeshes::Apply(std::vector<DrawItem>& items, const std::vector<const MeshFilter*>& sources) {
    ++frame_;
    for (std::size_t i = 0; i < items.size() && i < sources.size(); ++i) {
        const MeshFilter* f = sources[i];
        if (!f) continue;
        Piece& p = pieces_[f];
        const std::weak_ptr<char> life = f->LifeToken();
        if (p.life.owner_before(life) || life.owner_before(p.life) || p.life.expired()) {
            if (p.group >= 0) Dissolve(p.group);
            p = Piece{};
            p.life = life;
            p.filter = f;
        }
        if (p.seen == frame_) { // drawn twice in one frame (two renderers on one node): never merged
            p.still = -1'000'000;
            if (p.group >= 0) Dissolve(p.group);
            continue;
        }
        p.seen = frame_;
        if (SamePose(p.item, items[i])) {
            ++p.still;
        } else {
            p.item = items[i];
            p.still = 0;
            if (p.group >= 0) Dissolve(p.group);
        }
    }
    // A piece not drawn this frame (gone, switched off, hidden) leaves its group.
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (it->second.seen != frame_) {
            if (it->second.group >= 0) Dissolve(it->second.group);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }

    // New groups from pieces that have stood still long enough; a patch that already has a group
    // takes newcomers at most once every kStillFrames, so a trickle of them does not rebuild it
    // every frame.
    std::unordered_map<std::int64_t, std::vector<Piece*>> fresh;
    for (auto& [f, p] : pieces_)
        if (p.group < 0 && p.still >= kStillFrames && Mergeable(p.item)) fresh[KeyOf(p.item)].push_back(&p);
    for (auto& [key, list] : fresh) {
        const auto g = groups_.find(key);
        if (g == groups_.end() && list.size() < 2) continue;
        if (g != groups_.end()) {
            if (frame_ - g->second.built < kStillFrames) continue;
            for (const MeshFilter* m : g->second.members) list.push_back(&pieces_.at(m));
            Dissolve(key);
        }
        // The same members in the same order whatever the hash map's order: the same pixels.
        std::sort(list.begin(), list.end(), [](const Piece* a, const Piece* b) {
            const auto ba = Bits(a->item.world), bb = Bits(b->item.world);
            return ba != bb ? ba < bb : a->item.mesh.id < b->item.mesh.id;
        });
        Build(key, list);
    }

    if (groups_.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool merged = i < sources.size() && sources[i] && pieces_.at(sources[i]).group >= 0;
        if (!merged) items[kept++] = std::move(items[i]);
    }
    items.resize(kept);
    std::vector<const Group*> order;
    for (const auto& [key, g] : groups_) order.push_back(&g);
    std::sort(order.begin(), order.end(), [](const Group* a, const Group* b) { return a->mesh.id < b->mesh.id; });
    for (const Group* g : order) items.push_back(g->item);
}

} // namespace qv
