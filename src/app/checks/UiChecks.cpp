// check-content: every screen layout loads cleanly, and every widget path a panel declared
// (RequireWidgetPaths) is in its layout.
#include "../ContentCheck.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "ui/LayoutFile.h"

namespace qv::app {
namespace {
void CheckUi(const std::string& contentDir, std::vector<std::string>& problems) {
    LogCapture quiet; // the loader logs each problem too; the check lists them once
    Assets assets(contentDir);
    for (const ContentProblem& p : CheckLayouts(assets)) problems.push_back(p.Text());
}

const bool registered = AddContentCheck("ui", CheckUi);
} // namespace
} // namespace qv::app
