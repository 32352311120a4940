#pragma once
// Prefab files: JSON node trees.
//
//   { "name": "Target_3", "active": true, "layer": 9,
//     "position": [0, 1, 20], "rotation": [0, 180, 0], "scale": 1.5,   (or [x, y, z])
//     "components": [ { "type": "SphereCollider", "enabled": true, "radius": 0.6 },
//                     { "type": "TargetPrefab", "Ga_Body": "Body", "Chips": {"asset": "ChipsFor3"} } ],
//     "children": [ { "name": "Body", ... } ],
//     "model": "Hand" }                          (content/models/Hand.glb, built below this node)
//
// Every key but "name" is optional (active true, layer 0, identity pose). Component fields are
// read by name through the component's Fields() visit: numbers, true/false, texts, [x, y(, z(, w))],
// colours "#rrggbb[aa]" or [r, g, b(, a)], enums by integer (or by name where the component names
// them), lists as arrays. A node reference is a path from the file's root ("" or "." is the root,
// "Body/Head"); a component reference is the path of its node and takes the first component of
// the field's type there; either may instead name a template, {"asset": "Target_3"}; null is none.
//
// Faults (unreadable value, unknown type, field or key, a path that leads nowhere) are reported
// as ContentProblems with the file, the node path and the field, logged as errors, and skipped:
// the rest of the file still loads.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/JsonFields.h"

namespace qv {

class Component;
class Node;
class Scene;

struct PrefabLoadOptions {
    // Resolves {"asset": name} references; when unset such references are problems.
    std::function<Node*(const std::string& name)> findAsset;
    // Called with the root once the tree and its components exist, before references are
    // resolved, so a catalogue can cache a template that refers to itself.
    std::function<void(Node*)> onBuilt;
    // Called with the root and each component once the component's fields are read and its
    // references resolved.
    std::function<void(Node* root, Component*)> onRead;
    // Builds the model a node names ("model": "Hand" for models/Hand.glb) below that node; returns
    // an error text, empty on success. When unset a "model" key is a problem.
    std::function<std::string(const std::string& name, Node* under)> buildModel;
    // The root's name when the file gives none (the catalogue passes the file stem).
    std::string defaultName;
    // A PrefabBuild calls this on its reading thread with the parsed document of a text that has
    // a "model" key, before the build begins, to read the models it names. It must not touch the
    // scene; the build is the same without it.
    std::function<void(const Json& doc)> prepareModels;
};

// Builds the tree under the scene's inactive asset holder (so no hook sees it half-made), then
// moves it under parent when one is given. Returns the root, or nullptr when there is no tree
// to build (unreadable file, not JSON, not an object); problems are appended either way.
Node* LoadPrefabFile(Scene& scene, const std::filesystem::path& file, std::vector<ContentProblem>& problems,
                     Node* parent = nullptr, const PrefabLoadOptions& options = {});
// Starts reading and parsing the files, in this order, on a worker thread; the next
// LoadPrefabFile of each path takes that parse instead of reading the file itself (the tree and
// the problems are the same), and the parsed texts are freed on a worker once all were taken.
// For files a start-up is sure to load; replaces the list of an earlier call.
void ReadPrefabsAhead(const std::vector<std::filesystem::path>& files);
// Stops the reading and drops the parses no load took.
void DropPrefabsReadAhead();
Node* LoadPrefabText(Scene& scene, std::string_view text, const std::string& fileLabel,
                     std::vector<ContentProblem>& problems, Node* parent = nullptr,
                     const PrefabLoadOptions& options = {});
Node* LoadPrefabJson(Scene& scene, const Json& doc, const std::string& fileLabel, std::vector<ContentProblem>& problems,
                     Node* parent = nullptr, const PrefabLoadOptions& options = {});

// A file built a slice at a time, for a tree too large to build inside one frame: the file is
// read and parsed on a worker thread, and each Step builds about `budget` more nodes and
// components on the caller's thread. The first two Steps leave the worker to its parse; the
// third takes it, waiting for it if need be, so which Step builds what is fixed. The tree, its
// values and its problems are those LoadPrefabFile gives; it stays under the asset holder.
class PrefabBuild {
public:
    PrefabBuild(Scene& scene, std::filesystem::path file, std::vector<ContentProblem>& problems,
                PrefabLoadOptions options = {});
    ~PrefabBuild();
    PrefabBuild(const PrefabBuild&) = delete;
    PrefabBuild& operator=(const PrefabBuild&) = delete;

    bool Step(long budget); // true once the build is over (Root() null when the file has no tree)
    Node* Finish();         // waits for the parse and builds the rest at once
    bool Done() const;
    bool Idle() const; // done, and its worker has nothing left to free
    Node* Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct PrefabWriteOptions {
    // The catalogue name of a template root, or empty; references to such nodes (and to their
    // components) are written {"asset": name}.
    std::function<std::string(const Node*)> assetNameOf;
    bool components = true;
    bool pose = true; // position, rotation (Euler degrees), scale
};

// The tree as prefab JSON. References inside it are written as paths from root; any other
// reference as {"outside": "<path from the scene root>"}, which reading reports as a problem.
Json WritePrefab(const Node* root, const PrefabWriteOptions& options = {});

// Path of names from root to n ("." for root itself); empty when n is not under root, or when
// a same-named earlier sibling on the way would make the path lead elsewhere.
std::string PathFrom(const Node* root, const Node* n);

} // namespace qv
