/*
 * Keeps a table of named content checks and runs them in one pass, gathering their problems into a
 * single report and an exit code.
 */
#include "ContentCheck.h"

#include <iostream>
#include <map>

namespace qv::app {
namespace {
// The table is built on the first call, so a static initialiser in another file can register
// before this file's own statics exist.
std::map<std::string, ContentCheck>& Checks() {
    static std::map<std::string, ContentCheck> c;
    return c;
}
} // namespace

bool AddContentCheck(const std::string& name, ContentCheck check) {
    Checks()[name] = std::move(check);
    return true;
}

int RunContentChecks(const std::string& contentDir) {
    std::vector<std::string> problems;
    for (auto& [name, check] : Checks()) {
        std::vector<std::string> mine;
        check(contentDir, mine);
        for (auto& p : mine) problems.push_back(p);
    }
    for (auto& p : problems) std::cout << p << "\n";
    std::cout << "check-content: " << Checks().size() << " checks, " << problems.size() << " problem"
              << (problems.size() == 1 ? "" : "s") << " in " << contentDir << "\n";
    return problems.empty() ? 0 : 1;
}

} // namespace qv::app
