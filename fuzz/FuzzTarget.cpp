/*
 * Holds the one list of named fuzz targets, filled through Register and read back through Targets.
 */
#include "FuzzTarget.h"

#include "core/Log.h"

namespace qv::fuzz {
namespace {
std::vector<std::pair<std::string, Target>>& List() {
    // Built on the first call, so a Register run from another file's static initialiser finds a
    // constructed list.
    static std::vector<std::pair<std::string, Target>> list;
    return list;
}
} // namespace

bool Register(const char* name, Target target) {
    List().emplace_back(name, target);
    return true;
}
const std::vector<std::pair<std::string, Target>>& Targets() { return List(); }

void Quiet() {
    SetLogToStderr(false);
    SetLogLevel(LogLevel::Error);
}
} // namespace qv::fuzz
