/*
 * Holds the usage text as one compile-time constant, which needs nothing beyond the standard
 * library and no object file to link.
 */
#pragma once
// The text of --help. Header only: the launcher answers --help from it without the game.
#include <string_view>

namespace qv::app {

// A raw string, so spaces and line breaks print just as they stand here. The text starts right
// after the opening parenthesis to avoid a blank first line, and it ends with its own newline. A
// closing parenthesis directly followed by a double quote would end the literal early, so keep
// that pair out of the text. Nothing ties the wording to the code: the 1/60 s frame repeats
// kHeadlessFrame, and the --now format repeats the one in PrepareRun's error message, so change
// them together.
inline constexpr std::string_view kHelpText = R"(usage: quelvar [MODE] [OPTIONS]

modes:
  (none)                 play in a window (--fullscreen, --size WxH, --font FILE)
  --headless             the game without window, GPU or sound: 1/60 s frames
                           --frames N  --seed S  --script FILE  --dump FILE  --dump-every K  --now "YYYY-MM-DD HH:MM:SS"
  --autoplay             the built-in player plays missions (--missions A-B, --skill 0..1, --seed S, --window,
                           --jobs N: in N processes, one table)
  check-content          validate all content (--content DIR)
  parse-stage TEXT       print a stage text as JSON
  parse-layout TEXT      print a target layout text as JSON
  screenshot --out F.png render a frame after --frames N / --script FILE (--size WxH)
  check-layout           check every screen and popup at each --size WxH (repeatable) and --scale S
  prefs list | get KEY | set KEY VALUE [--text] | delete-all
  --help, --version

options for every mode:
  --data-dir DIR         save data, logs and screenshots (default $XDG_DATA_HOME/quelvar)
  --content DIR          the content folder
  --lang zh|en           the language for this run (else the one chosen in settings, else the locale)
  --debug                enable the debug keys (F2 F4 F5 F8 F12 A) and the debug button
  --verbose              show every log line on the console, not only warnings and errors
  --stage N              start mission N at once (tutorial treated as passed)
  --stage-text TEXT      start a stage from its text at once
  --tutorial             start mission 1 as the tutorial at once (whatever the profile says)
  --adnet KEY=VALUE      an advert network setting over <data dir>/adnet.json (repeatable)
)";

} // namespace qv::app
