#pragma once
// Modelled meshes: glTF 2.0 binary files (content/models/<name>.glb) read into plain data, and
// built as node trees (one node per glTF node, one child per primitive with a MeshFilter and a
// MeshRenderer). Headless: the triangles go to the renderer through the MeshFilter.
//
// glTF is right-handed; our world is left-handed with the same +Y up and +Z forward, so X is
// mirrored on the way in (positions, normals, rotations) and triangles turn their winding.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/MeshData.h"
#include "scene/Component.h"

namespace qv {

class Node;
class Scene;

struct Bitmap;

struct ModelPart {
    std::shared_ptr<const MeshData> mesh;
    Color color;                           // the material's base colour
    std::shared_ptr<const Bitmap> texture; // the material's base colour map (embedded image), or null
    int skin = -1;                         // into Model::skins when the part is skinned
    std::string label;                     // "<file>#<node>[.<n>]"
};

// The joints a skinned part follows: the nodes (paths from the model's top, as Node::Find reads
// them) and the matrices that take the part's bind pose into each joint's frame.
struct ModelSkin {
    std::vector<std::string> jointPaths;
    std::vector<glm::mat4> inverseBind;
};

struct ModelNode {
    std::string name;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    std::vector<int> children;
    std::vector<ModelPart> parts;
};

// One animated property of one node: key times (seconds) and values (xyz, or quaternion xyzw).
struct ModelChannel {
    enum class Path { Position, Rotation, Scale };
    std::string nodePath; // from the model's root node, as Node::Find reads it
    Path path = Path::Position;
    bool step = false; // STEP interpolation; otherwise linear (slerp for rotations)
    std::vector<float> times;
    std::vector<Vec4> values;
};

struct ModelClip {
    std::string name;
    float length = 0.0f; // seconds, the last key
    std::vector<ModelChannel> channels;
};

struct Model {
    std::string file;
    std::vector<ModelNode> nodes;
    std::vector<int> roots; // the scene's top nodes
    std::vector<ModelClip> clips;
    std::vector<ModelSkin> skins;
    int triangles = 0;
};

// Reads a .glb; nullptr with `error` naming the file and what is wrong. In a model without clips
// or skins the opaque untextured parts below each top node are merged into that node (one draw
// instead of many).
std::shared_ptr<const Model> LoadModel(const std::filesystem::path& file, std::string& error);

// Builds the model's nodes under parent (each on parent's layer, parts coloured through
// "_BaseColor"; skinned parts get a SkinnedMeshRenderer naming their joints) and gives its clips to parent's
// ModelAnimation, adding one when the model has clips and parent has none. Returns parent.
Node* BuildModel(Scene& scene, const std::shared_ptr<const Model>& model, Node* parent);

// Plays a model's clips on the nodes BuildModel made. When an Animator on this node or above is
// in a state named like a clip, the clip follows that state's normalized time (clamped to 0..1),
// so the authored state machine drives the authored motion; otherwise `loop` names a clip that
// plays on repeat at `speed`.
class ModelAnimation : public Component {
    QV_COMPONENT(ModelAnimation)
public:
    std::shared_ptr<const Model> model;
    std::string loop;
    float speed = 1.0f;
    float time = 0.0f; // seconds into the looping clip

    void Update() override;
    void Fields(FieldVisitor& v) override;
    // Poses the nodes as the clip stands at t seconds; false when there is no such clip.
    bool Sample(const std::string& clip, float t);
};

} // namespace qv
