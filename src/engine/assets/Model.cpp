/*
 * Turns a binary glTF file into the engine's own model data, mirrored in X, then builds scene
 * nodes from that data and plays its clips on them. LoadModel does the reading and most checks up
 * front: nodes come first, because skins and clips refer to nodes by name paths, and merging comes
 * last, because it depends on there being no clips or skins. A failed load gives null with the
 * error set, not a partial model. BuildModel creates the nodes under a holder node and puts the
 * player on that holder, where the joint and channel paths start. The loaded model is const and
 * can serve many builds, while playback time lives in each ModelAnimation.
 */
#include "assets/Model.h"

#include <algorithm>
#include <cstring>

#include "components/Animator.h"
#include "components/MeshFilter.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "core/Time.h"
#include "render/Bitmap.h"
#include "scene/Scene.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// stb_image's code is compiled once, with the PNG reader; tinygltf only calls it.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace qv {

QV_REGISTER_COMPONENT(ModelAnimation);

namespace {

// glTF is right-handed, and negating X turns it left-handed. The flip also reverses triangle
// winding, turns and matrices, so ReadPrimitive, the quaternion overload and the skin loading each
// make a matching change; altering one alone breaks the others.
Vec3 Mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// The same turn seen in the mirrored world.
Quat Mirror(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }

// Reads an accessor as floats, `comps` per element (normalized integers scaled to 0..1).
bool ReadFloats(const tinygltf::Model& m, int index, int comps, std::vector<float>& out, std::string& error) {
    // Optional attributes arrive here as -1 when absent, so this test also makes an attribute
    // required when the caller passes it unchecked, as with POSITION and WEIGHTS_0.
    if (index < 0 || size_t(index) >= m.accessors.size())
        return error = "accessor " + std::to_string(index) + " missing", false;
    const auto& a = m.accessors[size_t(index)];
    if (tinygltf::GetNumComponentsInType(std::uint32_t(a.type)) != comps)
        return error = "accessor " + std::to_string(index) + " has the wrong element size", false;
    if (a.bufferView < 0) return out.assign(a.count * size_t(comps), 0.0f), true; // all zeros (sparse unsupported)
    const auto& view = m.bufferViews[size_t(a.bufferView)];
    const auto& buf = m.buffers[size_t(view.buffer)].data;
    const int csize = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (csize <= 0) return error = "accessor " + std::to_string(index) + " has an unknown component type", false;
    // A stride of 0 means the elements are packed tightly, so a float vec3 advances 12 bytes.
    // Interleaved vertex data sets a larger stride.
    const size_t stride = view.byteStride ? view.byteStride : size_t(csize * comps);
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 10 float vec3s at stride 32
    // end at 32 * 9 + 12 = 300 bytes past the start. The end must lie within both the buffer and
    // the view, and the count test keeps count - 1 from wrapping round on an empty accessor.
    if (a.count > 0 && (start + stride * (a.count - 1) + size_t(csize * comps) > buf.size() ||
                        start + stride * (a.count - 1) + size_t(csize * comps) > view.byteOffset + view.byteLength))
        return error = "accessor " + std::to_string(index) + " runs past its buffer", false;
    out.resize(a.count * size_t(comps));
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < comps; ++c) {
            // The bytes may not be aligned for their type, so wider values are copied out with
            // memcpy instead of read through a cast pointer.
            const unsigned char* p = buf.data() + start + stride * i + size_t(csize * c);
            float v = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
            // Normalized bytes map 255 to 1.0 and 51 to 0.2. Without the flag the number is kept
            // as it is, which is what joint numbers need.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = float(*p) / (a.normalized ? 255.0f : 1.0f); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                v = float(s) / (a.normalized ? 65535.0f : 1.0f);
                break;
            }
            default: return error = "accessor " + std::to_string(index) + " is not float or unsigned", false;
            }
            out[i * size_t(comps) + size_t(c)] = v;
        }
    return true;
}

// Widens 1, 2 or 4 byte indices to 32 bits. Unlike ReadFloats it takes the indices as tightly
// packed and does not look at the view's stride, and an accessor without data is an error here,
// not a run of zeros.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<std::uint32_t>& out, std::string& error) {
    if (index < 0 || size_t(index) >= m.accessors.size()) return error = "index accessor missing", false;
    const auto& a = m.accessors[size_t(index)];
    if (a.bufferView < 0) return error = "index accessor has no data", false;
    const auto& view = m.bufferViews[size_t(a.bufferView)];
    const auto& buf = m.buffers[size_t(view.buffer)].data;
    const int csize = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    const size_t start = view.byteOffset + a.byteOffset;
    if (csize <= 0 || start + a.count * size_t(csize) > buf.size())
        return error = "index accessor runs past its buffer", false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data() + start + size_t(csize) * i;
        std::uint32_t v = 0;
        if (csize == 1) v = *p;
        else if (csize == 2) {
            std::uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else std::memcpy(&v, p, 4);
        out[i] = v;
    }
    return true;
}

// The base colour map of a material: an embedded image decoded to RGBA. Null without one.
bool ReadTexture(const tinygltf::Model& m, int textureIndex, std::shared_ptr<const Bitmap>& out, std::string& error) {
    // Having no texture is a success: out is left as the caller had it, and false is kept for real
    // faults.
    if (textureIndex < 0) return true;
    if (size_t(textureIndex) >= m.textures.size())
        return error = "texture " + std::to_string(textureIndex) + " missing", false;
    const int source = m.textures[size_t(textureIndex)].source;
    if (source < 0 || size_t(source) >= m.images.size())
        return error = "texture " + std::to_string(textureIndex) + " has no image", false;
    const auto& img = m.images[size_t(source)];
    constexpr int kMaxSide = 4096;
    if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide || img.bits != 8 ||
        img.component < 1 || img.component > 4)
        return error = "image " + (img.name.empty() ? std::to_string(source) : img.name) +
                       " is not an 8-bit image of at most " + std::to_string(kMaxSide) + " pixels a side",
               false;
    // The side limit above bounds this product at 4096 * 4096 = 16,777,216 pixels, so the RGBA
    // copy takes at most 64 MiB.
    const size_t px = size_t(img.width) * size_t(img.height), comps = size_t(img.component);
    if (img.image.size() < px * comps) return error = "image " + std::to_string(source) + " is cut short", false;
    auto bmp = std::make_shared<Bitmap>();
    bmp->width = img.width;
    bmp->height = img.height;
    bmp->rgba.resize(px * 4);
    for (size_t i = 0; i < px; ++i) {
        const unsigned char* p = img.image.data() + i * comps;
        std::uint8_t* q = bmp->rgba.data() + i * 4;
        // One and two component images are grey, so the first value is spread over red, green and
        // blue, and the second, if there is one, is alpha: (90, 128) becomes (90, 90, 90, 128).
        // One and three component images become opaque.
        q[0] = p[0];
        q[1] = comps >= 3 ? p[1] : p[0];
        q[2] = comps >= 3 ? p[2] : p[0];
        q[3] = comps == 4 ? p[3] : comps == 2 ? p[1] : 255;
    }
    out = std::move(bmp);
    return true;
}

// Fills mesh, color and texture from one glTF primitive. On failure they may be partly filled, so
// the caller has to drop them, as LoadModel does. The color and texture passed in stay as they are
// when the primitive names no usable material.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, MeshData& mesh, Color& color,
                   std::shared_ptr<const Bitmap>& texture, std::string& error) {
    // A mode of -1 is one the file left out, which glTF defines as triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return error = "only triangle lists are drawn", false;
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nrm, col, uv;
    if (!ReadFloats(m, attr("POSITION"), 3, pos, error)) return false;
    // The position count sets the vertex count, and each attribute read below must match it so
    // that one index addresses all the arrays.
    const size_t n = pos.size() / 3;
    mesh.positions.resize(n);
    for (size_t i = 0; i < n; ++i) mesh.positions[i] = Mirror(Vec3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]));
    if (attr("NORMAL") >= 0) {
        if (!ReadFloats(m, attr("NORMAL"), 3, nrm, error) || nrm.size() != pos.size())
            return error = "normals: " + error, false;
        mesh.normals.resize(n);
        for (size_t i = 0; i < n; ++i) mesh.normals[i] = Mirror(Vec3(nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]));
    }
    if (int c = attr("COLOR_0"); c >= 0) {
        const int comps = tinygltf::GetNumComponentsInType(std::uint32_t(m.accessors[size_t(c)].type));
        if (!ReadFloats(m, c, comps, col, error) || col.size() != n * size_t(comps)) return false;
        mesh.colors.resize(n);
        // Three-component colours have no alpha, so they get 1. The offsets use the accessor's own
        // component count because both vec3 and vec4 are allowed.
        for (size_t i = 0; i < n; ++i)
            mesh.colors[i] = Vec4(col[size_t(comps) * i], col[size_t(comps) * i + 1], col[size_t(comps) * i + 2],
                                  comps == 4 ? col[4 * i + 3] : 1.0f);
    }
    if (int t = attr("TEXCOORD_0"); t >= 0) {
        if (!ReadFloats(m, t, 2, uv, error) || uv.size() != n * 2) return false;
        mesh.uvs.resize(n);
        for (size_t i = 0; i < n; ++i) mesh.uvs[i] = Vec2(uv[2 * i], 1.0f - uv[2 * i + 1]); // glTF's v runs down
    }
    if (int j = attr("JOINTS_0"); j >= 0) {
        std::vector<float> joints, weights;
        if (!ReadFloats(m, j, 4, joints, error) || joints.size() != n * 4) return error = "joints: " + error, false;
        if (!ReadFloats(m, attr("WEIGHTS_0"), 4, weights, error) || weights.size() != n * 4)
            return error = "weights: " + error, false;
        mesh.joints.resize(n);
        mesh.weights.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vec4 w(weights[4 * i], weights[4 * i + 1], weights[4 * i + 2], weights[4 * i + 3]);
            // Dividing by the sum makes the weights add up to 1: (0.5, 0.3, 0.1, 0) sums to 0.9
            // and becomes about (0.556, 0.333, 0.111, 0). A sum near zero cannot be divided by, so
            // such a vertex follows its first joint fully.
            const float sum = w.x + w.y + w.z + w.w;
            // Exporters round weights; a vertex that does not sum to 1 would shrink towards the origin.
            w = sum > 1e-6f ? w / sum : Vec4(1, 0, 0, 0);
            mesh.joints[i] = Vec4(joints[4 * i], joints[4 * i + 1], joints[4 * i + 2], joints[4 * i + 3]);
            mesh.weights[i] = w;
        }
    }
    if (prim.indices >= 0) {
        if (!ReadIndices(m, prim.indices, mesh.indices, error)) return false;
    } else {
        // Without an index list each three vertices in a row form a triangle, so the indices are
        // simply 0 to n - 1.
        for (std::uint32_t i = 0; i < n; ++i) mesh.indices.push_back(i);
    }
    if (mesh.indices.size() % 3) return error = "a triangle list whose length is not a multiple of 3", false;
    // Mirroring X reversed the winding of each triangle, and swapping two corners restores it: (0,
    // 1, 2) becomes (0, 2, 1). This has to come before ComputeNormals, so that computed normals
    // are built from the final winding.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    if (mesh.normals.empty()) ComputeNormals(mesh);
    if (std::string e = ValidateMesh(mesh); !e.empty()) return error = e, false;
    if (prim.material >= 0 && size_t(prim.material) < m.materials.size()) {
        const auto& pbr = m.materials[size_t(prim.material)].pbrMetallicRoughness;
        const auto& f = pbr.baseColorFactor;
        if (f.size() == 4) color = Color(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
        if (!ReadTexture(m, pbr.baseColorTexture.index, texture, error)) return false;
        if (texture && mesh.uvs.empty()) return error = "a textured part without texture coordinates", false;
    }
    return true;
}

// The node's path from the node the model is built under ("Root/Arm/Hand").
std::string PathOf(const std::vector<int>& parents, const Model& model, int node) {
    std::string p = model.nodes[size_t(node)].name;
    for (int k = parents[size_t(node)], guard = 0; k >= 0 && guard < 64; k = parents[size_t(k)], ++guard)
        p = model.nodes[size_t(k)].name + "/" + p;
    return p;
}

// Gathers the parts of a node and everything below it, with positions and normals moved into the
// space of the top node. Opaque untextured parts are appended to merged, and the others go to
// kept. The depth limit ends the recursion even if the child links form a loop.
void Collect(const Model& model, int index, const glm::mat4& toRoot, MeshData& merged, std::vector<ModelPart>& kept,
             int depth) {
    const ModelNode& n = model.nodes[size_t(index)];
    for (const auto& part : n.parts) {
        if (part.color.a < 1.0f || part.texture) { // a see-through or textured part draws on its own
            ModelPart p = part;
            // The part's mesh is shared and const, so the vertices are moved in a copy. The part
            // keeps its own colour and texture, since only its geometry changes.
            auto moved = std::make_shared<MeshData>(*part.mesh);
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(toRoot)));
            for (auto& v : moved->positions) v = Vec3(toRoot * Vec4(v, 1.0f));
            for (auto& v : moved->normals) v = glm::normalize(nm * v);
            p.mesh = std::move(moved);
            kept.push_back(std::move(p));
            continue;
        }
        const MeshData& m = *part.mesh;
        // Indices of the appended part count from its own first vertex and must be shifted by what
        // is already merged: after a part of 24 vertices, index 5 of the next becomes 29. It must
        // be taken before the positions are pushed.
        const auto base = std::uint32_t(merged.positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of
        // (2, 1, 1), the direction (1, 1, 0) turns to (0.5, 1, 0) before it is normalized, as the
        // stretched surface needs.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(toRoot)));
        for (size_t i = 0; i < m.positions.size(); ++i) {
            merged.positions.push_back(Vec3(toRoot * Vec4(m.positions[i], 1.0f)));
            merged.normals.push_back(glm::normalize(nm * m.normals[i]));
            // Merged parts share one draw, so each part's colour is multiplied into its vertices.
            // Missing colours count as white and missing texture coordinates as zero, which keeps
            // the merged arrays the same length when only some parts have them.
            merged.colors.push_back(part.color.ToVec4() * (m.colors.empty() ? Vec4(1.0f) : m.colors[i]));
            merged.uvs.push_back(m.uvs.empty() ? Vec2(0.0f) : m.uvs[i]);
        }
        for (auto i : m.indices) merged.indices.push_back(base + i);
    }
    if (depth < 64)
        for (int c : n.children) {
            const ModelNode& cn = model.nodes[size_t(c)];
            Collect(model, c, toRoot * TRS(cn.position, cn.rotation, cn.scale), merged, kept, depth + 1);
        }
}

// A model that nothing animates draws the same as one mesh per top node: the parts below each
// top node are merged (their colours going into the vertices), so a bow is one draw, not ten.
void MergeStill(Model& model) {
    // Clips and skins find nodes by path, so a model with either must keep its whole hierarchy.
    if (!model.clips.empty() || !model.skins.empty()) return;
    for (int r : model.roots) {
        if (model.nodes[size_t(r)].children.empty()) continue;
        auto merged = std::make_shared<MeshData>();
        std::vector<ModelPart> kept;
        // Collecting starts from the identity because the top node keeps its own position,
        // rotation and scale, which BuildNode applies. Including them here would apply them twice.
        Collect(model, r, glm::mat4(1.0f), *merged, kept, 0);
        ModelNode& root = model.nodes[size_t(r)];
        // The lower nodes stay in model.nodes, so indices remain valid, but nothing leads to them
        // from the roots any more and BuildNode does not create them.
        root.children.clear();
        root.parts.clear();
        if (!merged->indices.empty()) {
            ModelPart p;
            p.label = model.file + "#" + root.name;
            p.mesh = std::move(merged);
            root.parts.push_back(std::move(p));
        }
        for (auto& k : kept) root.parts.push_back(std::move(k));
    }
}

} // namespace

// Returns the finished model, or null with error naming the file and, where it can, the node, skin
// or clip at fault.
std::shared_ptr<const Model> LoadModel(const std::filesystem::path& file, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    const std::string name = file.string();
    if (!loader.LoadBinaryFromFile(&m, &err, &warn, name)) {
        error = "model " + name + " does not load: " + (err.empty() ? "not a glTF binary" : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return nullptr;
    }
    auto out = std::make_shared<Model>();
    out->file = file.filename().string();
    const size_t count = m.nodes.size();
    out->nodes.resize(count);
    std::vector<int> parents(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const auto& gn = m.nodes[i];
        ModelNode& mn = out->nodes[i];
        mn.name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
        if (gn.translation.size() == 3)
            mn.position = Mirror(Vec3(float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])));
        // glTF stores a rotation as x, y, z, w while Quat takes w first. Scale, read below, is not
        // mirrored, as flipping an axis does not change the size along it.
        if (gn.rotation.size() == 4)
            mn.rotation = Mirror(
                Quat(float(gn.rotation[3]), float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2])));
        if (gn.scale.size() == 3) mn.scale = Vec3(float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2]));
        for (int c : gn.children) {
            // A node may have one parent at most and may not be its own child. PathOf relies on
            // this, as it follows a single parent link upwards.
            if (c < 0 || size_t(c) >= count || parents[size_t(c)] != -1 || size_t(c) == i) {
                error = "model " + name + ": node " + mn.name + " has a bad child " + std::to_string(c);
                return nullptr;
            }
            parents[size_t(c)] = int(i);
            mn.children.push_back(c);
        }
        if (gn.mesh < 0) continue;
        if (size_t(gn.mesh) >= m.meshes.size())
            return error = "model " + name + ": node " + mn.name + " names no mesh", nullptr;
        const auto& prims = m.meshes[size_t(gn.mesh)].primitives;
        for (size_t p = 0; p < prims.size(); ++p) {
            auto data = std::make_shared<MeshData>();
            ModelPart part;
            std::string e;
            if (!ReadPrimitive(m, prims[p], *data, part.color, part.texture, e)) {
                error = "model " + name + ": mesh of node " + mn.name + ": " + e;
                return nullptr;
            }
            // Counted once for each node that uses a mesh, so a mesh of 36 indices named by two
            // nodes adds 24 triangles.
            out->triangles += int(data->indices.size() / 3);
            part.mesh = std::move(data);
            part.label = out->file + "#" + mn.name + (prims.size() > 1 ? "." + std::to_string(p) : "");
            mn.parts.push_back(std::move(part));
        }
    }
    // Without a default scene the first is used. A file with no scenes at all falls back to the
    // nodes that have no parent, which is why this waits until all parent links are known.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (size_t(sceneIndex) < m.scenes.size()) out->roots = m.scenes[size_t(sceneIndex)].nodes;
    else
        for (size_t i = 0; i < count; ++i)
            if (parents[i] < 0) out->roots.push_back(int(i));
    for (int r : out->roots)
        if (r < 0 || size_t(r) >= count) return error = "model " + name + ": the scene names a missing node", nullptr;

    for (size_t k = 0; k < m.skins.size(); ++k) {
        const auto& gs = m.skins[k];
        const std::string skinName = gs.name.empty() ? std::to_string(k) : gs.name;
        if (gs.joints.empty() || gs.joints.size() > size_t(kMaxJoints))
            return error = "model " + name + ": skin " + skinName + " has " + std::to_string(gs.joints.size()) +
                           " joints (1 to " + std::to_string(kMaxJoints) + " are drawn)",
                   nullptr;
        ModelSkin skin;
        for (int j : gs.joints) {
            if (j < 0 || size_t(j) >= count)
                return error = "model " + name + ": skin " + skinName + " names a missing joint", nullptr;
            // Joints are kept as paths, not indices, because each build creates its own scene
            // nodes. All node names must already be set, including the "Node3" kind given to
            // unnamed ones.
            skin.jointPaths.push_back(PathOf(parents, *out, j));
        }
        // A skin without inverse bind matrices uses identities, as glTF defines.
        skin.inverseBind.assign(gs.joints.size(), glm::mat4(1.0f));
        if (gs.inverseBindMatrices >= 0) {
            std::vector<float> vals;
            std::string e;
            if (!ReadFloats(m, gs.inverseBindMatrices, 16, vals, e) || vals.size() != gs.joints.size() * 16)
                return error = "model " + name + ": skin " + skinName +
                               ": inverse bind matrices: " + (e.empty() ? "one per joint expected" : e),
                       nullptr;
            // The mirrored world sees each matrix as S M S, S flipping X.
            const glm::mat4 flip = glm::scale(glm::mat4(1.0f), Vec3(-1, 1, 1));
            for (size_t j = 0; j < gs.joints.size(); ++j) {
                glm::mat4 ibm;
                // For example, a matrix that only moves by (2, 0, 0) ends up moving by (-2, 0, 0)
                // once flipped on both sides.
                std::memcpy(&ibm[0][0], vals.data() + 16 * j, sizeof ibm); // column-major in both
                skin.inverseBind[j] = flip * ibm * flip;
            }
        }
        out->skins.push_back(std::move(skin));
    }
    // A second pass over the nodes, since the skins and their joint counts are known only now.
    for (size_t i = 0; i < count; ++i) {
        const int sk = m.nodes[i].skin;
        if (sk < 0) continue;
        if (size_t(sk) >= out->skins.size())
            return error = "model " + name + ": node " + out->nodes[i].name + " names a missing skin", nullptr;
        for (ModelPart& part : out->nodes[i].parts) {
            if (part.mesh->joints.empty()) continue; // no weights: drawn rigid
            // All four joint numbers are checked, even those with zero weight. With 12 joints, 11
            // is accepted and 12 is refused.
            for (const Vec4& j : part.mesh->joints)
                if (std::max({j.x, j.y, j.z, j.w}) >= float(out->skins[size_t(sk)].jointPaths.size()))
                    return error = "model " + name + ": mesh of node " + out->nodes[i].name +
                                   " names a joint its skin lacks",
                           nullptr;
            part.skin = sk;
        }
    }

    for (const auto& ga : m.animations) {
        ModelClip clip;
        clip.name = ga.name;
        for (const auto& ch : ga.channels) {
            if (ch.target_node < 0 || size_t(ch.target_node) >= count || ch.sampler < 0 ||
                size_t(ch.sampler) >= ga.samplers.size())
                return error = "model " + name + ": clip " + ga.name + " animates a missing node", nullptr;
            ModelChannel mc;
            if (ch.target_path == "translation") mc.path = ModelChannel::Path::Position;
            else if (ch.target_path == "rotation") mc.path = ModelChannel::Path::Rotation;
            else if (ch.target_path == "scale") mc.path = ModelChannel::Path::Scale;
            else continue; // morph weights are not played
            const auto& s = ga.samplers[size_t(ch.sampler)];
            mc.step = s.interpolation == "STEP";
            const int comps = mc.path == ModelChannel::Path::Rotation ? 4 : 3;
            std::vector<float> vals;
            std::string e;
            if (!ReadFloats(m, s.input, 1, mc.times, e) || !ReadFloats(m, s.output, comps, vals, e))
                return error = "model " + name + ": clip " + ga.name + ": " + e, nullptr;
            const bool cubic = s.interpolation == "CUBICSPLINE";
            const size_t keys = mc.times.size();
            // A cubic key holds three values: in-tangent, value, out-tangent. Five rotation keys
            // thus need 5 * 4 * 3 = 60 floats, and the value of key 2 starts at (3 * 2 + 1) * 4 =
            // 28. The tangents are skipped, so Sample blends cubic channels straight from value to
            // value.
            if (vals.size() != keys * size_t(comps) * (cubic ? 3 : 1))
                return error = "model " + name + ": clip " + ga.name + " has keys and values that do not match",
                       nullptr;
            for (size_t k = 0; k < keys; ++k) {
                const float* v =
                    vals.data() + (cubic ? 3 * k + 1 : k) * size_t(comps); // cubic: the value, not tangents
                if (mc.path == ModelChannel::Path::Rotation) {
                    const Quat q = Mirror(Quat(v[3], v[0], v[1], v[2]));
                    // Rotations are stored in a Vec4 as x, y, z, w; Sample must put w first again
                    // when it rebuilds the Quat.
                    mc.values.emplace_back(q.x, q.y, q.z, q.w);
                } else {
                    const Vec3 p(v[0], v[1], v[2]);
                    mc.values.emplace_back(mc.path == ModelChannel::Path::Position ? Mirror(p) : p, 0.0f);
                }
            }
            // The clip lasts as long as its longest channel. Shorter channels hold their last key
            // until the end.
            if (!mc.times.empty()) clip.length = std::max(clip.length, mc.times.back());
            mc.nodePath = PathOf(parents, *out, ch.target_node);
            clip.channels.push_back(std::move(mc));
        }
        out->clips.push_back(std::move(clip));
    }
    // Has to stay last: it tests whether clips and skins are empty, and it removes children that
    // the steps above still describe.
    MergeStill(*out);
    return out;
}

namespace {
// Creates one scene node for a model node, then its children. The layer is copied from the parent
// at each level, so the whole model ends up on the holder's layer; set that before building.
void BuildNode(Scene& scene, const Model& model, int index, Node* parent, int depth) {
    const ModelNode& mn = model.nodes[size_t(index)];
    Node* n = scene.CreateNode(mn.name, parent);
    n->layer = parent->layer;
    n->localPosition = mn.position;
    n->localRotation = mn.rotation;
    n->localScale = mn.scale;
    for (size_t p = 0; p < mn.parts.size(); ++p) {
        // A node with one part draws it itself; more parts (materials) get a child each.
        Node* holder = mn.parts.size() == 1 ? n : scene.CreateNode(mn.name + "." + std::to_string(p), n);
        holder->layer = parent->layer;
        const ModelPart& part = mn.parts[p];
        auto* f = holder->AddComponent<MeshFilter>();
        f->mesh.kind = PrimitiveKind::Triangles;
        f->mesh.shared = part.mesh;
        f->mesh.model = part.label;
        f->mesh.texture = part.texture;
        Renderer* r = nullptr;
        if (part.skin >= 0) {
            auto* sr = holder->AddComponent<SkinnedMeshRenderer>();
            const ModelSkin& skin = model.skins[size_t(part.skin)];
            sr->jointPaths = skin.jointPaths;
            sr->inverseBind = skin.inverseBind;
            // Counts the steps from the renderer's node up to the holder. A node at depth 2 with
            // one part is 3 steps below it; with several parts, the extra child node makes it 4.
            sr->jointRoot = depth + 1 + (holder != n ? 1 : 0); // the paths start at the model's holder
            r = sr;
        } else {
            r = holder->AddComponent<MeshRenderer>();
        }
        // The surface's own colour, kept apart from the material colour that world tints rewrite.
        r->material.SetColor("_BaseColor", mn.parts[p].color);
    }
    if (depth < 64)
        for (int c : mn.children) BuildNode(scene, model, c, n, depth + 1);
}

// Finds the last key at or before t and how far t lies towards the next. With times 0, 0.5 and 1,
// t = 0.75 gives key 1 and frac 0.5. Before the first key or after the last, frac is 0 and that
// end key holds. Times must be ascending for the search to work, and callers must skip empty
// lists, as there is no key 0 to use.
size_t KeyBefore(const std::vector<float>& times, float t, float& frac) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) return frac = 0, 0;
    size_t k = size_t(it - times.begin()) - 1;
    if (k + 1 >= times.size()) return frac = 0, k;
    const float span = times[k + 1] - times[k];
    // Two keys at the same time would divide by zero, so the earlier one is used.
    frac = span > 0 ? (t - times[k]) / span : 0.0f;
    return k;
}
} // namespace

Node* BuildModel(Scene& scene, const std::shared_ptr<const Model>& model, Node* parent) {
    for (int r : model->roots) BuildNode(scene, *model, r, parent, 0);
    // A prefab may author the player itself (to name a looping clip); it gets the clips.
    auto* a = parent->GetComponent<ModelAnimation>();
    // A player is added only when there are clips to play, but one that was authored gets the
    // model either way.
    if (!a && !model->clips.empty()) a = parent->AddComponent<ModelAnimation>();
    if (a) a->model = model;
    return parent;
}

// Only loop and speed are authored. The model comes from BuildModel, and the playback time is left
// out of the visit.
void ModelAnimation::Fields(FieldVisitor& v) {
    QV_FIELD(v, loop);
    QV_FIELD(v, speed);
}

// Poses the nodes at t seconds into the named clip by overwriting their local values; whatever the
// clip does not animate is left alone. False means there is no model or no such clip. Channels
// whose node cannot be found are skipped and the result is still true.
bool ModelAnimation::Sample(const std::string& name, float t) {
    if (!model) return false;
    const ModelClip* clip = nullptr;
    for (const auto& c : model->clips)
        if (c.name == name) clip = &c;
    if (!clip) return false;
    for (const auto& ch : clip->channels) {
        Node* n = node()->Find(ch.nodePath);
        if (!n || ch.times.empty()) continue;
        float f = 0;
        const size_t k = KeyBefore(ch.times, t, f);
        const Vec4 a = ch.values[k], b = ch.values[std::min(k + 1, ch.values.size() - 1)];
        // A step channel keeps the earlier key's value until the next key is reached.
        const float w = ch.step ? 0.0f : f;
        switch (ch.path) {
        case ModelChannel::Path::Position: n->localPosition = glm::mix(Vec3(a), Vec3(b), w); break;
        case ModelChannel::Path::Scale: n->localScale = glm::mix(Vec3(a), Vec3(b), w); break;
        case ModelChannel::Path::Rotation:
            n->localRotation = glm::normalize(glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), w));
            break;
        }
    }
    return true;
}

void ModelAnimation::Update() {
    if (!model) return;
    // An Animator at or above this node takes precedence when its state has the same name as a
    // clip; otherwise the looping clip plays.
    if (auto* an = node()->GetComponentInParent<Animator>()) {
        const std::string& state = an->CurrentState();
        for (const auto& c : model->clips)
            if (c.name == state) {
                // The animator's time is a fraction of the state, so 0.25 in a 2 second clip
                // samples 0.5 seconds. Clamping holds the last pose once it passes 1. The loop's
                // own time does not advance meanwhile, so the loop later resumes where it stopped.
                Sample(state, std::clamp(an->normalizedTime(), 0.0f, 1.0f) * c.length);
                return;
            }
    }
    if (loop.empty()) return;
    for (const auto& c : model->clips)
        if (c.name == loop && c.length > 0) {
            // fmod keeps the sign of its input, so a negative speed can leave time below zero: 0.1
            // - 0.3 = -0.2, which in a 2 second clip wraps to 1.8. The length test above keeps
            // fmod from dividing by zero and giving NaN.
            time = std::fmod(time + Time::deltaTime() * speed, c.length);
            if (time < 0) time += c.length;
            Sample(loop, time);
        }
}

} // namespace qv
