#pragma once
// Scenery drawn in a few calls: meshes that have stood still for a while are merged, per layer,
// shading and patch of ground, into one mesh in world space, drawn as a single item. A piece that
// moves, changes colour or goes away breaks its group up again; the rest merge anew.
//
//   StillMeshes still(device);
//   still.Apply(items, filters);   // each frame, after gathering; filters[i] is items[i]'s source
//
// Only opaque, untextured lit or unlit pieces merge: blended ones draw far to near one by one.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/RenderDevice.h"

namespace qv {

class MeshFilter;

class StillMeshes {
public:
    // Frames a piece must keep its pose and material before it joins a group.
    static constexpr int kStillFrames = 30;
    // Side of the square patches (world units, in X and Z) a group gathers from, so cameras can
    // still leave out what they do not see.
    static constexpr float kPatch = 40.0f;

    explicit StillMeshes(RenderDevice& device);
    ~StillMeshes();
    StillMeshes(const StillMeshes&) = delete;
    StillMeshes& operator=(const StillMeshes&) = delete;

    // Replaces the items of merged pieces by their groups' items (appended). sources[i] is the
    // filter items[i] was drawn from, or null for an item that never merges (sprites, skinned).
    void Apply(std::vector<DrawItem>& items, const std::vector<const MeshFilter*>& sources);
    // Drops every group and what it knows of the pieces (the device's meshes go too).
    void Clear();
    int Groups() const { return int(groups_.size()); }

private:
    struct Piece {
        std::weak_ptr<char> life;
        const MeshFilter* filter = nullptr;
        DrawItem item;
        int still = 0;
        long long seen = 0;
        std::int64_t group = -1;
    };
    struct Group {
        std::vector<const MeshFilter*> members;
        MeshHandle mesh;
        DrawItem item;
        long long built = 0;
    };
    void Dissolve(std::int64_t key);
    void Build(std::int64_t key, std::vector<Piece*>& members);

    RenderDevice& device_;
    long long frame_ = 0;
    std::unordered_map<const MeshFilter*, Piece> pieces_;
    std::unordered_map<std::int64_t, Group> groups_;
    std::unordered_map<std::int64_t, long long> lastBuilt_;
};

} // namespace qv
