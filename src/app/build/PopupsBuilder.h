#pragma once
// The popups' part of the scene: UIManager's reward icon lists and the currency shop's template.
#include "assets/Assets.h"

class UIManager;

namespace qv::app {

// Fills each of UIManager's SpriteList_* from the catalogue's sprites named reward_<kind>_<level>
// (kinds coin, diamond, live, arrow, time), in level order; a kind with no such sprite keeps what
// the layout gave. Returns how many lists were filled.
int FillRewardSprites(UIManager& ui, const Assets& assets);

} // namespace qv::app
