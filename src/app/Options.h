#pragma once
// Command line of the quelvar program.
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

struct Options {
    enum class Mode {
        Play,
        Headless,
        Autoplay,
        CheckContent,
        ParseStage,
        ParseLayout,
        Screenshot,
        CheckLayout,
        Prefs,
        Help,
        Version
    };
    Mode mode = Mode::Play;
    long long frames = 600;
    bool framesGiven = false;
    unsigned long long seed = 0;
    bool seedGiven = false;
    std::string script, dump, dataDir, contentDir, now, font, out, missions = "1-20";
    std::string lang; // --lang: zh or en for this run, over the stored choice and the locale
    int dumpEvery = 0;
    bool debug = false, verbose = false, fullscreen = false, window = false, forceText = false;
    int width = 540, height = 960;
    bool sizeGiven = false;                 // --size: the window keeps it rather than the stored one
    std::vector<std::pair<int, int>> sizes; // every --size, for check-layout
    float scale = 1;                        // display scale (check-layout)
    std::optional<int> stage;
    std::optional<std::string> stageText;
    bool tutorial = false; // start mission 1 as the guided first stage
    float skill = 0.8f;
    int jobs = 1;                   // --autoplay in this many processes
    std::vector<std::string> args;  // positional arguments of a subcommand
    std::vector<std::string> adnet; // --adnet key=value, in order (advert network settings)
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
};

ParseResult ParseOptions(int argc, char** argv);
std::string HelpText();

} // namespace qv::app
