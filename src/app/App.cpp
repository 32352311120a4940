/*
 * Turns the command line into a single run mode and returns that mode's status. Options are parsed
 * first and log verbosity is set before a handler starts; a parse error, a content check with no
 * folder to check, or a mode without a case gives 2.
 */
#include "App.h"

#include "core/Log.h"

#include <cstdio>
#include <iostream>

#include "Autoplay.h"
#include "CheckLayout.h"
#include "ContentCheck.h"
#include "GameHost.h"
#include "Options.h"
#include "ParseCommands.h"
#include "PrefsCommand.h"
#include "Screenshot.h"
#include "WindowMain.h"
#include "assets/Assets.h"

namespace qv::app {

int Main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "quelvar: " << parsed.error << "\n(see quelvar --help)\n";
        return 2;
    }
    // Refers into parsed, which lives until Main returns, so the handlers can use it throughout
    // their run.
    const Options& o = parsed.options;
    SetLogVerbose(o.verbose);
    switch (o.mode) {
    case Options::Mode::Help: std::cout << HelpText(); return 0;
    case Options::Mode::Version: std::printf("quelvar %s\n", QUELVAR_VERSION); return 0;
    case Options::Mode::Headless: return RunHeadless(o);
    case Options::Mode::Autoplay: return RunAutoplay(o);
    case Options::Mode::CheckContent: {
        std::string dir = Assets::FindContentDir(o.contentDir);
        if (dir.empty()) {
            // The place is named only when one was asked for: with contentDir "x" the message ends
            // "found at x", otherwise at "found".
            std::cerr << "quelvar: no content folder found" << (o.contentDir.empty() ? "" : " at " + o.contentDir)
                      << "\n";
            return 2;
        }
        return RunContentChecks(dir);
    }
    case Options::Mode::Prefs: return RunPrefs(o);
    case Options::Mode::ParseStage: return RunParseStage(o);
    case Options::Mode::ParseLayout: return RunParseLayout(o);
    case Options::Mode::Play: return RunWindow(o);
    case Options::Mode::Screenshot: return RunScreenshot(o);
    case Options::Mode::CheckLayout: return RunCheckLayout(o);
    default: std::cerr << "quelvar: this mode is not available yet\n"; return 2;
    }
}

} // namespace qv::app
