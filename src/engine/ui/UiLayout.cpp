/*
 * Flattens the active canvases into a list of draw items and answers which item lies under a
 * point. Build picks the root canvases, puts them in tree order and lets Walker descend each one,
 * passing the matrix, rectangle and inherited canvas state from parent to child. The items are
 * then ordered by sorting order, with tree order deciding ties. Raycast reads that list from the
 * back, so its answers reflect the last Build.
 */
#include "ui/UiLayout.h"

#include <algorithm>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/Widgets.h"

namespace qv {

namespace {
// State inherited down the tree. Visit takes it by value, so a change made for one node reaches
// its descendants but not its siblings.
struct Ctx {
    int sorting = 0;
    float alpha = 1;
    bool blocks = true;
};

// Sibling indices from the scene root, for tree order.
std::vector<int> TreeKey(const Node* n) {
    // The topmost node adds no index, so its own key is empty. Keys compare element by element,
    // which puts a parent before its descendants: {0,2} < {0,2,1} < {1}.
    std::vector<int> key;
    for (; n && n->parent(); n = n->parent()) key.push_back(n->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

class Walker {
public:
    explicit Walker(std::vector<UiDrawItem>& out) : out_(out) {}

    void Root(Node* n, Canvas* canvas) {
        Ctx ctx;
        ctx.sorting = canvas->sortingOrder;
        // The root node's own transform and anchors are not applied; its children start from the
        // identity matrix and a canvas-sized rectangle.
        Visit(n, Mat4(1), CanvasSizedRect(), ctx, true);
    }

private:
    void Visit(Node* n, const Mat4& parentM, const Rect& parentRect, Ctx ctx, bool root) {
        RectTransform* rt = nullptr;
        Graphic* g = nullptr;
        Canvas* cv = nullptr;
        CanvasGroup* group = nullptr;
        bool filter = false;
        // One cast per component: the walk's main cost on a big screen.
        for (auto& c : n->components()) {
            auto* u = dynamic_cast<UiComponent*>(c.get());
            // A disabled component counts as absent here, so a disabled canvas group neither fades
            // nor blocks. Of several enabled ones of a kind, the first is used.
            if (!u || !u->isActiveAndEnabled()) continue;
            switch (u->uiKind()) {
            case UiKind::Rect: if (!rt) rt = static_cast<RectTransform*>(u); break;
            case UiKind::Graphic: if (!g) g = static_cast<Graphic*>(u); break;
            case UiKind::Canvas: if (!cv) cv = static_cast<Canvas*>(u); break;
            case UiKind::Group: if (!group) group = static_cast<CanvasGroup*>(u); break;
            case UiKind::Filter: filter = true; break;
            default: break;
            }
        }
        Mat4 m(1);
        // A node without a usable RectTransform keeps this rectangle, so its children are anchored
        // against the full canvas size.
        Rect mine = CanvasSizedRect();
        if (!root) {
            if (rt) {
                const Rect& pr = parentRect;
                const Vec2 amin = pr.min() + pr.size() * rt->anchorMin;
                const Vec2 amax = pr.min() + pr.size() * rt->anchorMax;
                // The pivot picks a point between the two anchors, in the parent's units. This
                // must run before the node's local position is read for the matrix below.
                rt->SyncTo(amin + (amax - amin) * rt->pivot);
                const Vec2 s = pr.size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
                // The pivot is the local origin: a 200 by 100 rectangle with pivot 0.5, 0.5
                // becomes {-100, -50, 200, 100}.
                mine = {-rt->pivot.x * s.x, -rt->pivot.y * s.y, s.x, s.y};
            }
            m = parentM * TRS(n->localPosition, n->localRotation, n->localScale);
            if (cv && cv->overrideSorting) ctx.sorting = cv->sortingOrder;
        }
        // Applied before the graphic is added, so a group also affects its own node. Once blocks
        // is false, no deeper group can turn it back on.
        if (group) {
            ctx.alpha *= group->alpha;
            if (!group->blocksRaycasts) ctx.blocks = false;
        }
        if (g && rt) {
            // The reference must not be used after the recursion below, since adding child items
            // can reallocate the vector.
            UiDrawItem& it = out_.emplace_back();
            it.graphic = g;
            it.rect = rt;
            it.sortingOrder = ctx.sorting;
            const Vec4 c[4] = {{mine.x, mine.y, 0, 1}, {mine.x, mine.y + mine.height, 0, 1},
                               {mine.x + mine.width, mine.y + mine.height, 0, 1}, {mine.x + mine.width, mine.y, 0, 1}};
            // Starts inverted so that the first corner replaces both limits.
            Vec2 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < 4; ++i) {
                it.corners[i] = Vec2(m * c[i]);
                lo = glm::min(lo, it.corners[i]);
                hi = glm::max(hi, it.corners[i]);
            }
            it.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            // Exact zeros mean no rotation or skew in the plane, so the bounds equal the shape.
            // Otherwise Raycast also tests the four corners.
            it.axisAligned = m[1][0] == 0 && m[0][1] == 0;
            it.alpha = g->color.a * ctx.alpha;
            it.takesTouches = g->raycastTarget && ctx.blocks;
            it.hasFilter = filter;
        }
        for (int i = 0; i < n->childCount(); ++i) {
            Node* ch = n->GetChild(i);
            if (ch->activeSelf()) Visit(ch, m, mine, ctx, false);
        }
    }

    std::vector<UiDrawItem>& out_;
};
} // namespace

void UiLayout::Build(const Scene* scene) {
    // A null scene accepts canvases from any scene. Activity is checked through the whole
    // hierarchy here, because Visit tests only each child's own flag.
    items_.clear();
    roots_.clear();
    for (Canvas* c : Canvas::Live())
        if ((!scene || c->scene() == scene) && c->node()->activeInHierarchy() && c->isRootCanvas()) roots_.push_back(c);
    if (roots_.size() > 1) {
        std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        for (Canvas* c : roots_) keyed.emplace_back(TreeKey(c->node()), c);
        std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) roots_[i] = keyed[i].second;
    }
    Walker w(items_);
    for (Canvas* c : roots_) w.Root(c->node(), c);
    auto bySorting = [](const UiDrawItem& a, const UiDrawItem& b) { return a.sortingOrder < b.sortingOrder; };
    // The sort must be stable: items with orders 0, 5, 0 become 0, 0, 5 and the two zeros keep
    // their tree order. It is skipped when the list is already ordered.
    if (!std::is_sorted(items_.begin(), items_.end(), bySorting))
        std::stable_sort(items_.begin(), items_.end(), bySorting);
}

const UiDrawItem* UiLayout::Raycast(Vec2 p) const {
    // Items later in the list draw on top, so the backward walk finds the topmost hit first.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->takesTouches || !it->bounds.Contains(p)) continue;
        if (!it->axisAligned && !QuadContains(it->corners, p)) continue;
        if (it->hasFilter) {
            bool valid = true;
            // One enabled filter that refuses is enough to skip this item; the search then goes on
            // to the items beneath it.
            for (auto* f : it->graphic->node()->GetComponents<RaycastFilter>())
                if (f->isActiveAndEnabled() && !f->IsRaycastLocationValid(p)) valid = false;
            if (!valid) continue;
        }
        return &*it;
    }
    return nullptr;
}

} // namespace qv
