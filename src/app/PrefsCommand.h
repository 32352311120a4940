#pragma once
// `quelvar prefs`: reads and edits the preference store of a data directory.
//   list | get KEY | set KEY VALUE [--text] | delete-all      (--data-dir DIR)
#include "Options.h"

namespace qv::app {

// Exit status: 0 done, 1 the key is absent or the store refused, 2 a bad command line.
int RunPrefs(const Options& options);

} // namespace qv::app
