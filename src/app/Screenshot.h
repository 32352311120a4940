#pragma once
// `quelvar screenshot --out FILE.png`: runs the game exactly as the headless runner does (1/60 s
// frames, --frames N, --script FILE, --stage N ...), then draws the last frame off-screen at
// --size WxH and writes it as a PNG.
#include "Options.h"

namespace qv::app {

int RunScreenshot(const Options& options);

} // namespace qv::app
