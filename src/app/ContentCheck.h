#pragma once
// `quelvar check-content`: every registered check reads its part of the content folder and
// reports each problem as "file: position: what".
#include <functional>
#include <string>
#include <vector>

namespace qv::app {

using ContentCheck = std::function<void(const std::string& contentDir, std::vector<std::string>& problems)>;

// Checks register from static initialisers in their own files.
bool AddContentCheck(const std::string& name, ContentCheck check);
// Runs every check in name order; prints the problems; 0 when clean, 1 otherwise.
int RunContentChecks(const std::string& contentDir);

} // namespace qv::app
