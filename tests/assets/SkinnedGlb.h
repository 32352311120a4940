#pragma once
// A tiny skinned, textured model written byte by byte: Figure > {Skin, Hip > Knee}. Skin is a
// 1 x 1 quad in glTF's XY plane (both sides drawn, normals towards -Z) whose lower edge follows Hip (at the origin)
// and whose upper edge follows Knee (bind pose at x = 0.25, y = 1); its material is white times a 2 x 2
// image of kSkinRed.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/Bitmap.h"

namespace qvtest {

inline constexpr std::uint8_t kSkinRed[3] = {220, 40, 30};

// topJoint is the joint the upper edge follows (1, Knee; anything else names a joint the skin lacks).
inline std::string SkinnedGlb(const std::filesystem::path& scratchPng, std::uint8_t topJoint = 1) {
    qv::Bitmap img;
    img.width = img.height = 2;
    for (int i = 0; i < 4; ++i) img.rgba.insert(img.rgba.end(), {kSkinRed[0], kSkinRed[1], kSkinRed[2], 255});
    if (!qv::WritePng(scratchPng.string(), img)) return {};
    std::ifstream in(scratchPng, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});

    std::string bin;
    auto put = [&](const void* p, std::size_t n) { bin.append(static_cast<const char*>(p), n); };
    const float pos[] = {-0.5f, 0, 0, 0.5f, 0, 0, -0.5f, 1, 0, 0.5f, 1, 0};
    const float uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
    const std::uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, topJoint, 0, 0, 0, topJoint, 0, 0, 0};
    const float weights[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    const float ibm[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,      0,  0, 1,  // Hip: at the origin
                         1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.25f, -1, 0, 1}; // Knee: up by 1, aside by 0.25
    std::vector<std::pair<std::size_t, std::size_t>> views;                     // offset, length
    auto view = [&](const void* p, std::size_t n) {
        views.emplace_back(bin.size(), n);
        put(p, n);
        while (bin.size() % 4) bin.push_back('\0');
    };
    view(pos, sizeof pos);
    view(uv, sizeof uv);
    view(joints, sizeof joints);
    view(weights, sizeof weights);
    view(indices, sizeof indices);
    view(ibm, sizeof ibm);
    view(png.data(), png.size());
    const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}; // towards a camera at -Z
    view(normals, sizeof normals);
    std::string bufferViews;
    for (const auto& [off, len] : views)
        bufferViews += std::string(bufferViews.empty() ? "" : ",") +
                       "{\"buffer\":0,\"byteOffset\":" + std::to_string(off) +
                       ",\"byteLength\":" + std::to_string(len) + "}";
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Figure","children":[1,2]},{"name":"Skin","mesh":0,"skin":0},{"name":"Hip","children":[3]},
{"name":"Knee","translation":[0.25,1,0]}],
"skins":[{"joints":[2,3],"inverseBindMatrices":5}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":6,"TEXCOORD_0":1,"JOINTS_0":2,"WEIGHTS_0":3},"indices":4,"material":0}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,1,1,1],"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"bufferView":6,"mimeType":"image/png"}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-0.5,0,0],"max":[0.5,1,0]},
{"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},
{"bufferView":2,"componentType":5121,"count":4,"type":"VEC4"},
{"bufferView":3,"componentType":5126,"count":4,"type":"VEC4"},
{"bufferView":4,"componentType":5123,"count":12,"type":"SCALAR"},
{"bufferView":5,"componentType":5126,"count":2,"type":"MAT4"},
{"bufferView":7,"componentType":5126,"count":4,"type":"VEC3"}],
"buffers":[{"byteLength":)" +
                       std::to_string(bin.size()) + "}],\"bufferViews\":[" + bufferViews + "]}";
    while (json.size() % 4) json.push_back(' ');

    std::string glb;
    auto u32 = [&](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    u32(0x46546C67); // "glTF"
    u32(2);
    u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    u32(std::uint32_t(json.size()));
    u32(0x4E4F534A); // JSON
    glb += json;
    u32(std::uint32_t(bin.size()));
    u32(0x004E4942); // BIN
    glb += bin;
    return glb;
}

inline bool WriteSkinnedGlb(const std::filesystem::path& glb, std::uint8_t topJoint = 1) {
    const std::string bytes = SkinnedGlb(glb.string() + ".png", topJoint);
    std::filesystem::remove(glb.string() + ".png");
    if (bytes.empty()) return false;
    std::ofstream(glb, std::ios::binary) << bytes;
    return true;
}

} // namespace qvtest
