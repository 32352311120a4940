/*
 * Start reads the authored fields once and copies them into closures, so a field changed later has
 * no effect on the running motion. The appear step turns alpha to 1 and launches the pop, move,
 * scale and spin together, while a separate timer counted from Start, not from the appearance,
 * runs the fade.
 */
#include "UI/UIEffectMotion.h"

#include <algorithm>

#include "scene/Node.h"
#include "tween/Tween.h"
#include "ui/UITweens.h"
#include "ui/Widgets.h"

QV_REGISTER_COMPONENT(UIEffectMotion);

void UIEffectMotion::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, delay);
    QV_FIELD(v, popIn);
    QV_FIELD(v, moveBy);
    QV_FIELD(v, moveTime);
    QV_FIELD(v, scaleTo);
    QV_FIELD(v, spin);
    QV_FIELD(v, hideAt);
    QV_FIELD(v, fadeOut);
}

void UIEffectMotion::Start() {
    qv::Node* n = node();
    qv::CanvasGroup* group = n->GetComponent<qv::CanvasGroup>();
    if (!group) group = n->AddComponent<qv::CanvasGroup>();
    group->blocksRaycasts = false;
    group->alpha = delay > 0 ? 0.0f : 1.0f;
    const qv::Vec3 scale = n->localScale;

    // The node's tweens die with it; the group's with the group.
    qv::Ref<qv::Node> self(n);
    qv::Ref<qv::CanvasGroup> g(group);
    const float popIn_ = popIn, moveTime_ = moveTime, scaleTo_ = scaleTo, spin_ = spin;
    const qv::Vec2 moveBy_ = moveBy;
    auto appear = [self, g, scale, popIn_, moveTime_, scaleTo_, spin_, moveBy_] {
        if (!self || !g) return;
        g->alpha = 1;
        qv::Node* n = self.get();
        if (popIn_ > 0) {
            n->localScale = {0, 0, 0};
            qv::DOScale(n, scale, popIn_).SetEase(qv::Ease::OutBack);
        }
        if (moveTime_ > 0) {
            if (moveBy_ != qv::Vec2(0)) {
                const qv::Vec3 end = n->localPosition + qv::Vec3(moveBy_.x, moveBy_.y, 0);
                qv::DOLocalMove(n, end, moveTime_).SetEase(qv::Ease::InQuad);
            }
            // The pop tween also drives localScale, so with popIn above 0 scaleTo is ignored.
            if (scaleTo_ > 0 && popIn_ <= 0) qv::DOScale(n, scaleTo_, moveTime_).SetEase(qv::Ease::OutCubic);
            if (spin_ != 0) {
                const qv::Vec3 e = n->localEulerAngles();
                qv::DOLocalRotate(n, {e.x, e.y, e.z + spin_}, moveTime_, qv::RotateMode::FastBeyond360)
                    .SetEase(qv::Ease::Linear);
            }
        }
    };
    if (delay > 0) qv::DelayTimer(delay, appear).SetLink(n);
    else appear();

    if (hideAt > 0) {
        // The fade ends at hideAt: with hideAt 2 and fadeOut 0.3 it starts at 1.7. A fadeOut
        // longer than hideAt is cut to hideAt, which keeps the timer's wait from going negative.
        const float fade = std::min(fadeOut, hideAt);
        qv::DelayTimer(hideAt - fade, [g, fade] {
            if (g) qv::DOFade(g.get(), 0, fade).SetEase(qv::Ease::Linear);
        }).SetLink(n);
    }
}
