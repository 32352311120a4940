#pragma once
// `quelvar check-layout`: visits every screen and popup of the game headless and checks, at each
// window size asked for, that a player can use it: every widget that takes a press is inside the
// window, not covered at its centre by another widget and at least 40 pixels (times the display
// scale) across, and every text fits its box.
#include <string>
#include <vector>

#include "Options.h"

namespace qv {
class Font;
}

namespace qv::app {

// The problems of the current scene's interface at the current screen size, one line each
// ("PATH: covered by OTHER at its centre"). minPixels is the smallest size a pressable widget may
// have; font (may be null: texts are not measured) is the one the renderer would use.
std::vector<std::string> CheckScreenLayout(float minPixels, Font* font);

int RunCheckLayout(const Options& options);

} // namespace qv::app
