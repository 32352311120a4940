#pragma once
// `quelvar parse-stage TEXT` and `quelvar parse-layout TEXT`: what a stage text or a target
// layout text reads as, printed as JSON with the game's field names. Exit 0 when it reads, 1
// with the error line on stderr when it does not, 2 for a bad command line or missing content.
#include <nlohmann/json.hpp>

#include "Options.h"

namespace qv {
class Node;
}
struct StageData;

namespace qv::app {

int RunParseStage(const Options& options);
int RunParseLayout(const Options& options);

nlohmann::ordered_json StageJson(const StageData& s);
// name, local position, rotation (Euler) and scale, and every TargetPrefab and TargetAnimation field.
nlohmann::ordered_json TargetJson(const Node& target);

} // namespace qv::app
