// The string tables and the language, right after the store (a stored choice lives there) and
// before any screen is built.
#include <filesystem>

#include "../SceneBuilders.h"
#include "Manager/LanguageChoice.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "ui/Strings.h"

namespace qv::app {

Part BuildLanguage(Scene&, const Options& o, std::string&) {
    std::vector<std::string> problems;
    // Without tables (a test's small content) every text reads as its Chinese key. A broken
    // table leaves its texts in their keys too; check-content names the problem.
    std::error_code ec;
    if (Assets* assets = Assets::Current(); assets && std::filesystem::is_directory(assets->ContentDir() / "i18n", ec))
        Strings::Load(assets->ContentDir() / "i18n", problems);
    for (const std::string& p : problems) LogWarning(p);
    Strings::SetLanguage(LanguageChoice::Pick(o.lang));
    return Teardown([] { Strings::Reset(); });
}

} // namespace qv::app
