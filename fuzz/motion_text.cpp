/*
 * Runs the same bytes through both readers of target animation text.
 */
#include "FuzzTarget.h"
#include "Games/TargetAnimationText.h"

QV_FUZZ_TARGET(motion_text) {
    TargetAnimationData anim;
    (void)TargetAnimationText::StrDataToTargetAnimation(qv::fuzz::Text(data, size), anim);
    (void)TargetAnimationText::Parse(qv::fuzz::Text(data, size));
    return 0;
}
