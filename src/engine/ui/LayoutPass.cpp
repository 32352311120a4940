/*
 * Turns the canvases of a scene into a flat list of draw items and finds the item under a point.
 * Build collects the root canvases in tree order, walks down from each one carrying matrix, parent
 * rectangle and inherited settings, and then sorts the items by sorting order. Raycast reads that
 * finished list from the back, so it sees the UI as it stood at the last Build.
 */
#include "ui/LayoutPass.h"

#include <algorithm>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/Widgets.h"

namespace qv {

namespace {
// What a node hands down to its subtree. It is passed by value, so a change made at one node
// reaches its descendants but not its siblings.
struct Ctx {
    int sorting = 0;
    float alpha = 1;
    bool blocks = true;
};

// Sibling indices from the scene root, for tree order.
std::vector<int> TreeKey(const Node* n) {
    // Compared element by element, these keys give tree order: {0, 2} comes before {1}, and a
    // parent's key, being a prefix of its child's, comes before the child's.
    std::vector<int> key;
    for (; n && n->parent(); n = n->parent()) key.push_back(n->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

// The UI kind of a component, or none. dynamic_cast is the walk's main cost when asked of every
// component, so the answer is kept per component class, keyed by the address of its type name
// (a class without its own QV_COMPONENT shares its base's name, and its kind).
const UiComponent* AsUi(const Component* c) {
    struct Entry {
        const char* name;
        bool ui;
    };
    static std::vector<Entry> known;
    const char* name = c->TypeName();
    // The pointers are compared, not the text. Once a class is known to be a UiComponent, the
    // static_cast needs no further check.
    for (const Entry& e : known)
        if (e.name == name) return e.ui ? static_cast<const UiComponent*>(c) : nullptr;
    const bool ui = dynamic_cast<const UiComponent*>(c) != nullptr;
    known.push_back({name, ui});
    return ui ? static_cast<const UiComponent*>(c) : nullptr;
}

// The two rows of a node-to-canvas matrix that give canvas x and y (z and w never matter: the
// canvas is seen straight on).
struct Rows {
    float x[4] = {1, 0, 0, 0};
    float y[4] = {0, 1, 0, 0};
    Vec2 Apply(float px, float py) const { return {x[0] * px + x[1] * py + x[3], y[0] * px + y[1] * py + y[3]}; }
};

// parent x TRS(pos, rot, scale), with a shortcut for the unrotated widgets most screens are made of.
Rows Compose(const Rows& p, const Node& n) {
    const Vec3& t = n.localPosition;
    const Vec3& s = n.localScale;
    Rows m;
    // An exact comparison: the slightest rotation takes the full path below. Without rotation the
    // axes are just scaled: position (10, 20) and scale 2 under an identity parent send (5, 5) to
    // (20, 30).
    if (n.localRotation == Quat(1, 0, 0, 0)) {
        for (int r = 0; r < 2; ++r) {
            const float* a = r == 0 ? p.x : p.y;
            float* o = r == 0 ? m.x : m.y;
            o[0] = a[0] * s.x;
            o[1] = a[1] * s.y;
            o[2] = a[2] * s.z;
            o[3] = a[0] * t.x + a[1] * t.y + a[2] * t.z + a[3];
        }
        return m;
    }
    const Mat4 l = TRS(t, n.localRotation, s);
    for (int r = 0; r < 2; ++r) {
        const float* a = r == 0 ? p.x : p.y;
        float* o = r == 0 ? m.x : m.y;
        // The local matrix is indexed column first, so l[c] is the column that lands in o[c].
        for (int c = 0; c < 4; ++c) o[c] = a[0] * l[c][0] + a[1] * l[c][1] + a[2] * l[c][2] + a[3] * l[c][3];
    }
    return m;
}

class Walker {
public:
    explicit Walker(std::vector<UiDrawItem>& out) : out_(out), canvasRect_(CanvasSizedRect()) {}

    void Root(Node* n, Canvas* canvas) {
        Ctx ctx;
        // A root canvas uses its own order whether or not it overrides sorting. Its node's
        // transform is ignored too: the walk starts from an identity matrix and the full canvas
        // rectangle.
        ctx.sorting = canvas->sortingOrder;
        Visit(n, Rows{}, canvasRect_, ctx, true);
    }

private:
    void Visit(Node* n, const Rows& parentM, const Rect& parentRect, Ctx ctx, bool root) {
        RectTransform* rt = nullptr;
        Graphic* g = nullptr;
        Canvas* cv = nullptr;
        CanvasGroup* group = nullptr;
        bool filter = false;
        for (auto& c : n->components()) {
            auto* u = const_cast<UiComponent*>(AsUi(c.get()));
            // Disabled components count as absent, so a disabled group neither fades nor lets
            // touches through. Of the enabled ones, the first of each kind wins.
            if (!u || !u->isActiveAndEnabled()) continue;
            switch (u->uiKind()) {
            case UiKind::Rect:
                if (!rt) rt = static_cast<RectTransform*>(u);
                break;
            case UiKind::Graphic:
                if (!g) g = static_cast<Graphic*>(u);
                break;
            case UiKind::Canvas:
                if (!cv) cv = static_cast<Canvas*>(u);
                break;
            case UiKind::Group:
                if (!group) group = static_cast<CanvasGroup*>(u);
                break;
            case UiKind::Filter: filter = true; break;
            default: break;
            }
        }
        Rows m;
        // A node without an enabled RectTransform passes the whole canvas rectangle to its
        // children as their parent rectangle, though its own transform still applies.
        Rect mine = canvasRect_;
        if (!root) {
            if (rt) {
                const Rect pr = rt->Frame(parentRect);
                const Vec2 amin = pr.min() + pr.size() * rt->anchorMin;
                const Vec2 amax = pr.min() + pr.size() * rt->anchorMax;
                // This is the anchor point in the parent's frame, and SyncTo must get it before
                // Compose reads localPosition. In a frame from (-375, -667) to (375, 667), anchors
                // (0, 1) to (1, 1) with a centred pivot give (0, 667).
                rt->SyncTo(amin + (amax - amin) * rt->pivot);
                const Vec2 s = pr.size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
                // The rectangle is in the node's own space with the pivot at the origin. With
                // those anchors and a sizeDelta of (0, 100) the size is 750 x 100, starting at
                // (-375, -50).
                mine = {-rt->pivot.x * s.x, -rt->pivot.y * s.y, s.x, s.y};
            }
            m = Compose(parentM, *n);
            if (cv && cv->overrideSorting) ctx.sorting = cv->sortingOrder;
        }
        if (group) {
            // Applied before the item is made, so a group also affects the graphic on its own
            // node. Alphas multiply, 0.5 inside 0.5 giving 0.25, while a cleared blocks flag
            // cannot be set again further down.
            ctx.alpha *= group->alpha;
            if (!group->blocksRaycasts) ctx.blocks = false;
        }
        if (g && rt) {
            UiDrawItem& it = out_.emplace_back();
            it.graphic = g;
            it.rect = rt;
            it.sortingOrder = ctx.sorting;
            const float x0 = mine.x, y0 = mine.y, x1 = mine.x + mine.width, y1 = mine.y + mine.height;
            it.corners[0] = m.Apply(x0, y0);
            it.corners[1] = m.Apply(x0, y1);
            it.corners[2] = m.Apply(x1, y1);
            it.corners[3] = m.Apply(x1, y0);
            float lx = it.corners[0].x, ly = it.corners[0].y, hx = lx, hy = ly;
            for (int i = 1; i < 4; ++i) {
                lx = std::min(lx, it.corners[i].x);
                ly = std::min(ly, it.corners[i].y);
                hx = std::max(hx, it.corners[i].x);
                hy = std::max(hy, it.corners[i].y);
            }
            it.bounds = {lx, ly, hx - lx, hy - ly};
            // When this holds, the bounds are exactly the quad, and Raycast can skip the corner
            // test. A quarter turn does not count as aligned.
            it.axisAligned = m.x[1] == 0 && m.y[0] == 0;
            it.alpha = g->color.a * ctx.alpha;
            it.takesTouches = g->raycastTarget && ctx.blocks;
            it.hasFilter = filter;
        }
        for (int i = 0; i < n->childCount(); ++i) {
            Node* ch = n->GetChild(i);
            // activeSelf is enough here, because Build checked the root's whole ancestry and the
            // walk never enters an inactive node.
            if (ch->activeSelf()) Visit(ch, m, mine, ctx, false);
        }
    }

    std::vector<UiDrawItem>& out_;
    const Rect canvasRect_;
};
} // namespace

void LayoutPass::Build(const Scene* scene) {
    items_.clear();
    roots_.clear();
    for (Canvas* c : Canvas::Live())
        if ((!scene || c->scene() == scene) && c->node()->activeInHierarchy() && c->isRootCanvas()) roots_.push_back(c);
    // The live list has no useful order, so several roots are sorted by tree position; a lone root
    // needs no keys.
    if (roots_.size() > 1) {
        std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        for (Canvas* c : roots_) keyed.emplace_back(TreeKey(c->node()), c);
        std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) roots_[i] = keyed[i].second;
    }
    Walker w(items_);
    for (Canvas* c : roots_) w.Root(c->node(), c);
    auto bySorting = [](const UiDrawItem& a, const UiDrawItem& b) { return a.sortingOrder < b.sortingOrder; };
    // The sort must be stable: items with equal order have to stay in tree order, which decides
    // what is drawn on top.
    if (!std::is_sorted(items_.begin(), items_.end(), bySorting))
        std::stable_sort(items_.begin(), items_.end(), bySorting);
}

const UiDrawItem* LayoutPass::Raycast(Vec2 p) const {
    // Last drawn is top-most, hence the backward walk. The returned pointer leads into items_ and
    // is good only until the next Build.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->takesTouches || !it->bounds.Contains(p)) continue;
        if (!it->axisAligned && !QuadContains(it->corners, p)) continue;
        if (it->hasFilter) {
            bool valid = true;
            // One enabled filter that refuses the point is enough to pass over this item, and the
            // search goes on with what lies behind it.
            for (auto* f : it->graphic->node()->GetComponents<RaycastFilter>())
                if (f->isActiveAndEnabled() && !f->IsRaycastLocationValid(p)) valid = false;
            if (!valid) continue;
        }
        return &*it;
    }
    return nullptr;
}

} // namespace qv
