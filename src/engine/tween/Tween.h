#pragma once
// Everything about tweens: the ease curves, the manager with its value tweens and timers, and
// the node tweens. Code that needs only a part includes that part.
#include "tween/Ease.h"
#include "tween/NodeTweens.h"
#include "tween/TweenManager.h"
