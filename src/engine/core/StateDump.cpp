/*
 * Keeps named callbacks in one map and runs them only when a dump is asked for.
 */
#include "core/StateDump.h"

#include <map>

namespace qv {
namespace {
std::map<std::string, DumpSection>& Sections() {
    // Built on first use, so registering during static initialisation works.
    static std::map<std::string, DumpSection> s;
    return s;
}
} // namespace

void SetDumpSection(const std::string& name, DumpSection section) {
    if (section) Sections()[name] = std::move(section);
    else Sections().erase(name);
}

nlohmann::json DumpState() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [name, fn] : Sections()) j[name] = fn();
    return j;
}

void ClearDumpSections() { Sections().clear(); }

} // namespace qv
