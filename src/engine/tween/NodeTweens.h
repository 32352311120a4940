#pragma once
// Tweens of a node's position, rotation and scale; the node is their target and their link.
#include "core/Math.h"
#include "tween/TweenManager.h"

namespace qv {

class Node;

// --- node tweens (target = the node) ---
Tween& DOMove(Node* n, const Vec3& end, float duration);
Tween& DOMoveX(Node* n, float end, float duration);
Tween& DOMoveY(Node* n, float end, float duration);
Tween& DOMoveZ(Node* n, float end, float duration);
Tween& DOLocalMove(Node* n, const Vec3& end, float duration);
Tween& DOLocalMoveX(Node* n, float end, float duration);
Tween& DOLocalMoveY(Node* n, float end, float duration);
Tween& DOLocalMoveZ(Node* n, float end, float duration);
Tween& DORotate(Node* n, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween& DOLocalRotate(Node* n, const Vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween& DORotateQuaternion(Node* n, const Quat& end, float duration);
Tween& DOScale(Node* n, const Vec3& end, float duration);
Tween& DOScale(Node* n, float end, float duration);
// Moves to end with the ease while adding numJumps arcs of the given height.
Tween& DOJump(Node* n, const Vec3& end, float jumpPower, int numJumps, float duration);
Tween& DOLocalJump(Node* n, const Vec3& end, float jumpPower, int numJumps, float duration);

} // namespace qv
