#include "assets/Prefab.h"
#include "core/Json.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "assets/FieldNames.h"
#include "context/Engine.h"
#include "core/Log.h"
#include "scene/Scene.h"

namespace qv {

namespace {

// Two passes: the whole tree with every component and value first, then references, so a
// reference may point at a node that comes later in the file. Either pass can stop after any
// amount of work and go on later (Step), so a large file can be built over many frames; the
// tree, its values and the problems come out as in one go.
class Loader {
public:
    Loader(Scene& scene, std::string file, std::vector<ContentProblem>& problems, const PrefabLoadOptions& options)
        : scene_(scene), file_(std::move(file)), problems_(problems), options_(options) {}

    // Starts on the document, which must outlive the loader.
    bool Begin(const Json& doc, Node* parent) {
        parent_ = parent;
        if (!doc.is_object()) {
            Report("", "", "expected a node object at the top, got " + std::string(doc.type_name()));
            return false;
        }
        root_ = BeginNode(doc, scene_.AssetRoot(), "");
        return true;
    }

    // About `budget` nodes and components more; true with Root() once the whole file is built.
    bool Step(long budget) {
        while (!open_.empty()) {
            if (budget <= 0) return false;
            budget -= BuildSome();
        }
        if (!built_) {
            built_ = true;
            // After the whole node (its layer included) is read, so the model's parts take it.
            for (auto& [n, model] : models_)
                if (std::string e = options_.buildModel(model, n); !e.empty()) Report(PathFrom(root_, n), "model", e);
            if (options_.onBuilt) options_.onBuilt(root_);
        }
        for (; read_ < pending_.size(); ++read_, --budget) {
            if (budget <= 0) return false;
            auto& p = pending_[read_];
            Component* c = p.component.get();
            if (!c) continue; // a hook of an earlier resolution removed it
            const std::string type = c->TypeName();
            ReadFields(
                *c, *p.object, [&](const Json& v, const RefBase& r, std::string& e) { return Resolve(v, r, e); },
                [&](const std::string& f, const std::string& m) { Report(p.path, type + "." + f, m); });
            if (options_.onRead && p.component) options_.onRead(root_, c);
        }
        if (!done_) {
            done_ = true;
            if (parent_ && parent_ != scene_.AssetRoot()) root_->SetParent(parent_, false);
        }
        return true;
    }

    Node* Root() const { return done_ ? root_ : nullptr; }

private:
    std::vector<std::pair<Node*, std::string>> models_;
    struct Pending {
        Ref<Component> component;
        const Json* object;
        std::string path;
    };
    // A node whose keys are being read, in the file's order; "children" opens each child in turn.
    struct Open {
        const Json* j;
        Node* n;
        std::string path;
        Json::const_iterator key;
        size_t child = 0;
    };

    void Report(const std::string& node, const std::string& field, const std::string& message) {
        ContentProblem p{file_, node, field, message};
        LogError(p.Text());
        problems_.push_back(std::move(p));
    }

    Node* BeginNode(const Json& j, Node* parent, const std::string& parentPath) {
        std::string name;
        auto nameIt = j.find("name");
        if (nameIt != j.end() && nameIt->is_string()) {
            name = nameIt->get<std::string>();
        } else if (parentPath.empty() && !options_.defaultName.empty()) {
            name = options_.defaultName;
            if (nameIt != j.end()) Report(name, "name", "expected a text, got " + nameIt->dump());
        } else {
            name = "?";
            Report(parentPath.empty() ? name : parentPath + "/" + name, "name",
                   nameIt == j.end() ? "a node needs a name" : "expected a text, got " + nameIt->dump());
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.find('/') != std::string::npos) Report(path, "name", "a node name cannot contain '/' (paths use it)");
        Node* n = scene_.CreateNode(name, parent);
        open_.push_back({&j, n, path, j.begin()});
        return n;
    }

    // One key of the innermost open node, or its next child begun; the work it took.
    long BuildSome() {
        const size_t top = open_.size() - 1;
        Open& o = open_[top];
        if (o.key == o.j->end()) {
            open_.pop_back();
            return 0;
        }
        const std::string& key = o.key.key();
        const Json& v = o.key.value();
        Node* n = o.n;
        std::string e;
        long work = 0;
        if (key == "children" && v.is_array() && o.child < v.size()) {
            const size_t i = o.child++;
            if (v[i].is_object()) {
                const std::string path = o.path; // o moves when the child is opened
                BeginNode(v[i], n, path);
                return 1;
            }
            Report(o.path, "children[" + std::to_string(i) + "]", "expected a node object, got " + v[i].dump());
            return 0;
        }
        if (key == "name" || key == "children") {
            if (key == "children" && !v.is_array()) e = "expected a list of nodes, got " + v.dump();
        } else if (key == "active") {
            if (v.is_boolean()) n->SetActive(v.get<bool>());
            else e = "expected true or false, got " + v.dump();
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 31) n->layer = v.get<int>();
            else e = "expected an integer from 0 to 31, got " + v.dump();
        } else if (key == "position") {
            FromJson(v, n->localPosition, e);
        } else if (key == "rotation") {
            Vec3 euler;
            if (FromJson(v, euler, e)) n->SetLocalEulerAngles(euler);
        } else if (key == "scale") {
            if (v.is_number()) n->localScale = Vec3(v.get<float>());
            else if (!FromJson(v, n->localScale, e)) e = "expected a number or [x, y, z], got " + v.dump();
        } else if (key == "components") {
            if (v.is_array())
                for (size_t i = 0; i < v.size(); ++i, ++work) AddComponent(n, v[i], o.path, i);
            else e = "expected a list of components, got " + v.dump();
        } else if (key == "model") {
            if (!v.is_string()) e = "expected a model name, got " + v.dump();
            else if (!options_.buildModel) e = "models cannot be loaded here";
            else models_.emplace_back(n, v.get<std::string>());
        } else {
            e = "unknown key (a node has name, active, layer, position, rotation, scale, components, children, "
                "model)";
        }
        if (!e.empty()) Report(o.path, key, e);
        ++o.key;
        return work;
    }

    void AddComponent(Node* n, const Json& j, const std::string& path, size_t index) {
        const std::string slot = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) return Report(path, slot, "expected a component object, got " + j.dump());
        auto t = j.find("type");
        if (t == j.end() || !t->is_string()) return Report(path, slot, "a component needs a \"type\" text");
        const std::string type = t->get<std::string>();
        auto c = ComponentRegistry::Create(type);
        if (!c) return Report(path, type, "unknown component type \"" + type + "\"");
        if (auto en = j.find("enabled"); en != j.end()) {
            if (en->is_boolean()) c->SetEnabled(en->get<bool>());
            else Report(path, type + ".enabled", "expected true or false, got " + en->dump());
        }
        ReadFields(*c, j, nullptr,
                   [&](const std::string& f, const std::string& m) { Report(path, type + "." + f, m); });
        for (auto& k : UnknownFieldKeys(*c, j)) Report(path, type + "." + k, "unknown field");
        if (auto* checked = dynamic_cast<CheckedFields*>(c.get()))
            for (auto& m : checked->CheckFields()) Report(path, type, m);
        Component* raw = n->AddComponent(std::move(c));
        pending_.push_back({Ref<Component>(raw), &j, path});
    }

    Object* Resolve(const Json& v, const RefBase& ref, std::string& e) {
        Node* target = nullptr;
        std::string where;
        if (v.is_string()) {
            const std::string p = v.get<std::string>();
            target = (p.empty() || p == ".") ? root_ : root_->Find(p);
            where = "\"" + p + "\"";
            if (!target) {
                e = "no node at path " + where + " under " + root_->name;
                return nullptr;
            }
        } else if (v.is_object() && v.size() == 1 && v.contains("asset") && v["asset"].is_string()) {
            const std::string a = v["asset"].get<std::string>();
            where = "template \"" + a + "\"";
            target = options_.findAsset ? options_.findAsset(a) : nullptr;
            if (!target) {
                e = "no " + where;
                return nullptr;
            }
        } else {
            e = "expected a node path or {\"asset\": name}, got " + v.dump();
            return nullptr;
        }
        if (ref.WantsNode()) return target;
        for (auto* c : target->GetComponents<Component>())
            if (ref.Accepts(c)) return c;
        e = "no component of the field's type on " + where;
        return nullptr;
    }

    Scene& scene_;
    std::string file_;
    std::vector<ContentProblem>& problems_;
    const PrefabLoadOptions& options_;
    Node* root_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Open> open_;
    std::vector<Pending> pending_;
    size_t read_ = 0;
    bool built_ = false, done_ = false;
};

std::string FullPath(const Node* n) {
    std::string p;
    for (; n && n->parent(); n = n->parent()) p = p.empty() ? n->name : n->name + "/" + p;
    return p;
}

Json WriteNode(const Node* n, const Node* root, const PrefabWriteOptions& o) {
    Json j = Json::object();
    j["name"] = n->name;
    j["active"] = n->activeSelf();
    j["layer"] = n->layer;
    if (o.pose) {
        j["position"] = ToJson(n->localPosition);
        j["rotation"] = ToJson(n->localEulerAngles());
        j["scale"] = ToJson(n->localScale);
    }
    if (o.components) {
        auto nodeValue = [&](const Node* t) -> Json {
            std::string p = PathFrom(root, t);
            if (!p.empty()) return p;
            if (o.assetNameOf) {
                std::string a = o.assetNameOf(t);
                if (!a.empty()) return Json{{"asset", a}};
            }
            return Json{{"outside", FullPath(t)}};
        };
        RefNamer namer = [&](const Object* target, const RefBase&) -> Json {
            if (auto* node = dynamic_cast<const Node*>(target)) return nodeValue(node);
            if (auto* c = dynamic_cast<const Component*>(target)) return nodeValue(c->node());
            return nullptr;
        };
        Json comps = Json::array();
        for (auto* c : n->GetComponents<Component>()) comps.push_back(WriteFields(*c, namer));
        if (!comps.empty()) j["components"] = comps;
    }
    if (n->childCount() > 0) {
        Json ch = Json::array();
        for (int i = 0; i < n->childCount(); ++i) ch.push_back(WriteNode(n->GetChild(i), root, o));
        j["children"] = ch;
    }
    return j;
}

} // namespace

Node* LoadPrefabJson(Scene& scene, const Json& doc, const std::string& fileLabel, std::vector<ContentProblem>& problems,
                     Node* parent, const PrefabLoadOptions& options) {
    Loader loader(scene, fileLabel, problems, options);
    if (!loader.Begin(doc, parent)) return nullptr;
    loader.Step(std::numeric_limits<long>::max());
    return loader.Root();
}

namespace {
// A file that gives no document: its one problem, logged and kept.
Node* Unreadable(const std::filesystem::path& file, const std::string& why, std::vector<ContentProblem>& problems) {
    ContentProblem p{file.string(), "", "", why};
    LogError(p.Text());
    problems.push_back(std::move(p));
    return nullptr;
}
} // namespace

Node* LoadPrefabText(Scene& scene, std::string_view text, const std::string& fileLabel,
                     std::vector<ContentProblem>& problems, Node* parent, const PrefabLoadOptions& options) {
    Json doc;
    std::string error;
    if (!ParseJson(text, "", doc, error, /*allowComments=*/true))
        return Unreadable(fileLabel, error.substr(2), problems); // the problem names the file itself
    return LoadPrefabJson(scene, doc, fileLabel, problems, parent, options);
}

namespace {

// The file's text and its parse; `problem` says why there is no document.
struct ParsedFile {
    ParsedFile() {} // NOLINT(modernize-use-equals-default): the defaulted one is noexcept, and Json() is not
    Json doc;
    std::string problem;
    bool namesModels = false; // the text has a "model" key somewhere
};

// Held by pointer, so that the large document is never moved.
std::unique_ptr<ParsedFile> ReadPrefab(const std::filesystem::path& file) {
    auto out = std::make_unique<ParsedFile>();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out->problem = "cannot be read";
        return out;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::string error;
    if (!ParseJson(text, "", out->doc, error, /*allowComments=*/true))
        out->problem = error.substr(2); // the problem names the file itself
    out->namesModels = text.find("\"model\"") != std::string::npos;
    return out;
}

// A few workers read the files in the order given, so they are ready in the order they are
// loaded (a thread per file costs more time than it saves: each gets a heap of its own).
struct ReadAhead {
    static constexpr std::size_t kWorkers = 3;
    std::mutex mutex;
    std::map<std::filesystem::path, std::future<std::unique_ptr<ParsedFile>>> ready;
    std::vector<std::unique_ptr<ParsedFile>> used; // freed on a worker once every file was taken
    std::atomic<bool> stop{false};
    std::array<std::future<void>, kWorkers> readers;
    std::future<void> freeing;
    ~ReadAhead() { Drop(); } // the workers hold this engine's slot: they finish before it goes
    void Drop();
};
// The engine's, like the rest of its state, so that one run's reading never reaches the next.
ReadAhead& Ahead() { return Engine::Current().Slot<ReadAhead>(); }

std::unique_ptr<ParsedFile> TakeReadAhead(const std::filesystem::path& file) {
    ReadAhead& ahead = Ahead();
    std::future<std::unique_ptr<ParsedFile>> reading;
    {
        const std::lock_guard lock(ahead.mutex);
        auto it = ahead.ready.find(file);
        if (it == ahead.ready.end()) return nullptr;
        reading = std::move(it->second);
        ahead.ready.erase(it);
    }
    return reading.get();
}

void Used(std::unique_ptr<ParsedFile> parsed) {
    ReadAhead& ahead = Ahead();
    const std::lock_guard lock(ahead.mutex);
    ahead.used.push_back(std::move(parsed));
    if (ahead.ready.empty() && !ahead.freeing.valid())
        ahead.freeing = std::async(std::launch::async, [used = std::move(ahead.used)]() mutable { used.clear(); });
}
} // namespace

void ReadPrefabsAhead(const std::vector<std::filesystem::path>& files) {
    ReadAhead& ahead = Ahead();
    ahead.Drop();
    // Each file goes to the worker with the fewest bytes so far, in the order given.
    using Work = std::vector<std::pair<std::filesystem::path, std::promise<std::unique_ptr<ParsedFile>>>>;
    std::array<Work, ReadAhead::kWorkers> work;
    std::array<std::uintmax_t, ReadAhead::kWorkers> bytes{};
    const std::lock_guard lock(ahead.mutex);
    for (const auto& f : files) {
        if (ahead.ready.count(f)) continue;
        const auto w = std::size_t(std::min_element(bytes.begin(), bytes.end()) - bytes.begin());
        std::error_code ec;
        const auto size = std::filesystem::file_size(f, ec);
        bytes[w] += ec ? 0 : size;
        work[w].emplace_back(f, std::promise<std::unique_ptr<ParsedFile>>());
        ahead.ready.emplace(f, work[w].back().second.get_future());
    }
    ahead.stop = false;
    for (std::size_t w = 0; w < work.size(); ++w)
        if (!work[w].empty())
            ahead.readers[w] = std::async(std::launch::async, [list = std::move(work[w]), &ahead]() mutable {
                for (auto& [file, promise] : list) promise.set_value(ahead.stop ? nullptr : ReadPrefab(file));
            });
}

void DropPrefabsReadAhead() { Ahead().Drop(); }

void ReadAhead::Drop() {
    stop = true;
    std::array<std::future<void>, kWorkers> running;
    std::future<void> stillFreeing;
    {
        const std::lock_guard lock(mutex);
        ready.clear();
        used.clear();
        running.swap(readers);
        stillFreeing = std::move(freeing);
    }
    for (auto& r : running)
        if (r.valid()) r.wait();
    if (stillFreeing.valid()) stillFreeing.wait();
}

Node* LoadPrefabFile(Scene& scene, const std::filesystem::path& file, std::vector<ContentProblem>& problems,
                     Node* parent, const PrefabLoadOptions& options) {
    auto parsed = TakeReadAhead(file);
    const bool readAhead = parsed != nullptr;
    if (!readAhead) parsed = ReadPrefab(file);
    Node* root = parsed->problem.empty() ? LoadPrefabJson(scene, parsed->doc, file.string(), problems, parent, options)
                                         : Unreadable(file, parsed->problem, problems);
    if (readAhead) Used(std::move(parsed));
    return root;
}

struct PrefabBuild::Impl {
    Scene& scene;
    std::filesystem::path file;
    std::vector<ContentProblem>& problems;
    PrefabLoadOptions options; // before the loader, which refers to it
    std::future<std::unique_ptr<ParsedFile>> reading;
    std::unique_ptr<ParsedFile> parsed;
    std::optional<Loader> loader;
    Node* root = nullptr;
    std::future<void> freeing;
    bool done = false;
    int steps = 0;
    static constexpr int kReadSteps = 3; // the worker has the first two steps (frames) to itself

    Impl(Scene& s, std::filesystem::path f, std::vector<ContentProblem>& p, PrefabLoadOptions o)
        : scene(s), file(std::move(f)), problems(p), options(std::move(o)) {
        reading = std::async(std::launch::async, [path = file, prepare = options.prepareModels] {
            auto parsed = ReadPrefab(path);
            if (prepare && parsed->problem.empty() && parsed->namesModels) prepare(parsed->doc);
            return parsed;
        });
    }

    bool Step(long budget, bool wait) {
        if (done) return true;
        if (!loader) {
            // The parse is taken at a fixed step, waiting for it if the worker is still busy, so
            // what each frame builds never depends on how fast the worker was.
            if (!wait && ++steps < kReadSteps) return false;
            parsed = reading.get();
            loader.emplace(scene, file.string(), problems, options);
            if (!parsed->problem.empty()) Unreadable(file, parsed->problem, problems);
            if (!parsed->problem.empty() || !loader->Begin(parsed->doc, nullptr)) return done = true;
        }
        done = loader->Step(budget);
        if (!done) return false;
        // The parsed document is large (a whole map's text as a tree): freeing it is left to a
        // worker too, so the frame that completes the build does not pay for it.
        root = loader->Root();
        freeing = std::async(std::launch::async, [doc = std::move(parsed), l = std::move(loader)]() mutable {
            doc.reset();
            l.reset();
        });
        loader.reset();
        return true;
    }
};

PrefabBuild::PrefabBuild(Scene& scene, std::filesystem::path file, std::vector<ContentProblem>& problems,
                         PrefabLoadOptions options)
    : impl_(std::make_unique<Impl>(scene, std::move(file), problems, std::move(options))) {}
PrefabBuild::~PrefabBuild() = default;
bool PrefabBuild::Step(long budget) { return impl_->Step(budget, false); }
Node* PrefabBuild::Finish() {
    impl_->Step(std::numeric_limits<long>::max(), true);
    return Root();
}
bool PrefabBuild::Done() const { return impl_->done; }
bool PrefabBuild::Idle() const {
    return impl_->done &&
           (!impl_->freeing.valid() || impl_->freeing.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}
Node* PrefabBuild::Root() const { return impl_->root; }

std::string PathFrom(const Node* root, const Node* n) {
    if (n == root) return ".";
    std::string p;
    const Node* x = n;
    for (; x && x != root; x = x->parent()) p = p.empty() ? x->name : x->name + "/" + p;
    if (x != root || root->Find(p) != n) return "";
    return p;
}

Json WritePrefab(const Node* root, const PrefabWriteOptions& options) { return WriteNode(root, root, options); }

} // namespace qv
