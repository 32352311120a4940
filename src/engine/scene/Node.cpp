/*
 * Implements the tree edits and transform arithmetic of scene nodes. Each parent owns its children
 * through unique pointers while the child keeps a plain back pointer, so a move must change both
 * sides together. Only local position, rotation and scale are stored; world values are recomputed
 * by walking the parent chain on each call, and world setters convert back into the parent's
 * space. Changes to structure, active state or components are passed to the scene, which may run
 * component hooks before the call returns.
 */
#include "scene/Node.h"

#include <algorithm>

#include "core/Log.h"
#include "scene/Scene.h"

namespace qv {

Node::Node(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

Node::~Node() = default;

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (scene_) scene_->RefreshActive(this);
}

// Hands ownership to `out`, so the node is freed when the caller drops it. The search result is
// used unchecked because a node with a parent is always in that parent's child list.
void Node::DetachFromParent(std::unique_ptr<Node>& out) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    out = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    if (scene_) scene_->StructureChanged();
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (!newParent) newParent = scene_->Root();
    if (newParent == parent_) return;
    // Scene::RemoveNow sets this flag while it walks a dying subtree and runs its hooks; a move
    // now would pull the node out of that walk.
    if (removing_) {
        LogError("SetParent: " + name + " is being destroyed and cannot move");
        return;
    }
    // Otherwise the branch would own itself and every walk up the parents would loop forever.
    if (newParent->IsChildOf(this)) {
        LogError("SetParent: " + name + " cannot become a child of its own descendant " + newParent->name);
        return;
    }
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    std::unique_ptr<Node> self;
    DetachFromParent(self);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (scene_) scene_->StructureChanged();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = newParent->lossyScale();
        // Divides out the new parent's scale per axis: world 6 under a parent of 2 gives local 3.
        // A zero parent axis keeps the world value, avoiding a division by zero.
        localScale =
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Comes last, so hooks run by the activity change see the final parent and transform.
    if (scene_) scene_->RefreshActive(this);
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return int(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int cur = GetSiblingIndex();
    index = std::clamp(index, 0, int(sib.size()) - 1);
    if (index == cur) return;
    auto self = std::move(sib[size_t(cur)]);
    sib.erase(sib.begin() + cur);
    // The index is the final place, after removal: in A B C D, moving A to 2 leaves B C D, then
    // gives B C A D.
    sib.insert(sib.begin() + index, std::move(self));
    if (scene_) scene_->StructureChanged();
}

void Node::SetAsLastSibling() {
    // Often already last (a marker kept on top of a list as each entry is dressed): no search.
    if (parent_ && parent_->children_.back().get() != this) SetSiblingIndex(int(parent_->children_.size()) - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// An empty path returns this node. Among equal names the first child wins, with no return to try a
// later one.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == step) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// --- transform ---
Mat4 Node::localToWorldMatrix() const {
    Mat4 m = TRS(localPosition, localRotation, localScale);
    // Parents multiply on the left, so the innermost transform applies first: local x 3 under a
    // parent at x 10 with scale 2 lands at 16.
    for (const Node* p = parent_; p; p = p->parent_) m = TRS(p->localPosition, p->localRotation, p->localScale) * m;
    return m;
}

Mat4 Node::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Node::position() const {
    if (!parent_) return localPosition;
    return parent_->TransformPoint(localPosition);
}

void Node::SetPosition(const Vec3& p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Node::rotation() const {
    Quat q = localRotation;
    for (const Node* p = parent_; p; p = p->parent_) q = p->localRotation * q;
    return q;
}

void Node::SetRotation(const Quat& q) {
    // Solves parent * local = q for local; normalizing keeps rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Node::lossyScale() const {
    Vec3 s = localScale;
    for (const Node* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

Vec3 Node::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Node::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Node::TransformDirection(const Vec3& d) const { return rotation() * d; }

void Node::Translate(const Vec3& delta, bool selfSpace) {
    SetPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Node::Rotate(const Vec3& euler, bool selfSpace) {
    Quat r = EulerToQuat(euler);
    if (selfSpace) localRotation = glm::normalize(localRotation * r);
    else SetRotation(glm::normalize(r * rotation()));
}

void Node::LookAt(const Vec3& worldPoint) {
    Vec3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, Vec3(0, 1, 0)));
}

// --- components ---
Component* Node::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // The component must already be stored with its node set, since in a begun scene an active
    // node's Awake and OnEnable run inside this call.
    if (scene_) scene_->OnComponentAdded(raw);
    return raw;
}

Component* Node::AddComponent(const std::string& typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        LogError("unknown component type " + typeName + " on " + name);
        return nullptr;
    }
    return AddComponent(std::move(c));
}

} // namespace qv
