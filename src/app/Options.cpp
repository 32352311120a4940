/*
 * Reads the command line from left to right into an Options value and stops at the first word it
 * cannot accept. ParseOptions shares its position, the result and the chosen mode with two
 * lambdas: one settles the mode, the other takes the word after an option as its value. A
 * non-empty error marks failure, and the options then still hold whatever was read before it, so
 * test error before using them. Numbers have to fill their whole word, which Number checks.
 */
#include "Options.h"

#include "HelpText.h"

#include <charconv>
#include <cstring>

namespace qv::app {
namespace {
// from_chars stops at the first character it cannot use, so the end-pointer test is what refuses
// "12x", although out already holds 12 by then. An empty text, a leading blank or plus sign, and a
// number too large for T all fail and leave out as it was.
template <class T>
bool Number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

std::string HelpText() { return std::string(kHelpText); }

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    // Skips the program name, so argc must be at least 1.
    std::vector<std::string> a(argv + 1, argv + argc);
    // Subcommand words are recognised only while this is false and no positional argument has been
    // stored. So "--debug prefs" works, "--headless prefs" ends as an unexpected argument, and in
    // "prefs get prefs" the last word is a plain argument.
    bool modeSet = false;
    // Naming the same mode twice is accepted; a second, different one is refused, so "--headless
    // --help" is an error.
    auto setMode = [&](Options::Mode m) {
        if (modeSet && o.mode != m) {
            r.error = "only one mode can be given";
            return false;
        }
        o.mode = m;
        modeSet = true;
        return true;
    };
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& f = a[i];
        // Advances i past the word it takes, so the loop does not read that word again as an
        // option. A longer word starting with "--" counts as the next option, which makes "--out
        // --debug" fail, while "-5", an empty word and a bare "--" are taken as values.
        auto value = [&](std::string& out) {
            if (i + 1 >= a.size() || (a[i + 1].rfind("--", 0) == 0 && a[i + 1].size() > 2)) {
                r.error = f + " needs a value";
                return false;
            }
            out = a[++i];
            return true;
        };
        std::string v;
        if (f == "--help" || f == "-h") {
            if (!setMode(Options::Mode::Help)) return r;
        } else if (f == "--version") {
            if (!setMode(Options::Mode::Version)) return r;
        } else if (f == "--headless") {
            if (!setMode(Options::Mode::Headless)) return r;
        } else if (f == "--autoplay") {
            if (!setMode(Options::Mode::Autoplay)) return r;
        } else if (!modeSet && o.args.empty() && f == "check-content") setMode(Options::Mode::CheckContent);
        else if (!modeSet && o.args.empty() && f == "parse-stage") setMode(Options::Mode::ParseStage);
        else if (!modeSet && o.args.empty() && f == "parse-layout") setMode(Options::Mode::ParseLayout);
        else if (!modeSet && o.args.empty() && f == "screenshot") setMode(Options::Mode::Screenshot);
        else if (!modeSet && o.args.empty() && f == "check-layout") setMode(Options::Mode::CheckLayout);
        else if (!modeSet && o.args.empty() && f == "prefs") setMode(Options::Mode::Prefs);
        else if (f == "--frames") {
            if (!value(v)) return r;
            if (!Number(v, o.frames) || o.frames < 0) {
                r.error = "--frames: '" + v + "' is not a frame count";
                return r;
            }
            // Tells an explicit "--frames 600" from the default of 600.
            o.framesGiven = true;
        } else if (f == "--seed") {
            if (!value(v)) return r;
            // The seed is unsigned and from_chars reads no minus sign for such types, so "-1" is
            // refused instead of wrapping to a huge number.
            if (!Number(v, o.seed)) {
                r.error = "--seed: '" + v + "' is not a number";
                return r;
            }
            o.seedGiven = true;
        } else if (f == "--dump-every") {
            if (!value(v)) return r;
            if (!Number(v, o.dumpEvery) || o.dumpEvery <= 0) {
                r.error = "--dump-every: '" + v + "' is not a positive count";
                return r;
            }
        } else if (f == "--size") {
            if (!value(v)) return r;
            auto x = v.find('x');
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
            // for the height, which Number refuses.
            if (x == std::string::npos || !Number(v.substr(0, x), o.width) || !Number(v.substr(x + 1), o.height) ||
                o.width <= 0 || o.height <= 0) {
                r.error = "--size: '" + v + "' is not WIDTHxHEIGHT";
                return r;
            }
            // Repeated --size options add up in this list, while width and height keep the last
            // one.
            o.sizes.emplace_back(o.width, o.height);
            o.sizeGiven = true;
        } else if (f == "--scale") {
            if (!value(v)) return r;
            // The range test is negated because from_chars reads "nan" as a float and each
            // comparison with it is false; this form refuses it.
            if (!Number(v, o.scale) || !(o.scale >= 1 && o.scale <= 4)) {
                r.error = "--scale: '" + v + "' is not a display scale 1..4";
                return r;
            }
        } else if (f == "--stage") {
            if (!value(v)) return r;
            int n = 0;
            if (!Number(v, n) || n <= 0) {
                r.error = "--stage: '" + v + "' is not a mission number";
                return r;
            }
            // Filled only after the check, so an empty optional still means that no valid --stage
            // was read.
            o.stage = n;
        } else if (f == "--skill") {
            if (!value(v)) return r;
            if (!Number(v, o.skill) || o.skill < 0 || o.skill > 1) {
                r.error = "--skill: '" + v + "' is not between 0 and 1";
                return r;
            }
        } else if (f == "--jobs") {
            if (!value(v)) return r;
            if (!Number(v, o.jobs) || o.jobs < 1 || o.jobs > 64) {
                r.error = "--jobs: '" + v + "' is not a number of processes (1-64)";
                return r;
            }
        } else if (f == "--stage-text") {
            if (!value(v)) return r;
            o.stageText = v;
        } else if (f == "--script") {
            if (!value(o.script)) return r;
        } else if (f == "--dump") {
            if (!value(o.dump)) return r;
        } else if (f == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (f == "--content") {
            if (!value(o.contentDir)) return r;
        } else if (f == "--lang") {
            if (!value(o.lang)) return r;
            if (o.lang != "zh" && o.lang != "en") {
                r.error = "--lang: '" + o.lang + "' is not a language (zh, en)";
                return r;
            }
        } else if (f == "--now") {
            if (!value(o.now)) return r;
        } else if (f == "--font") {
            if (!value(o.font)) return r;
        } else if (f == "--out") {
            if (!value(o.out)) return r;
        } else if (f == "--missions") {
            if (!value(o.missions)) return r;
        } else if (f == "--adnet") {
            if (!value(v)) return r;
            // The key must not be empty but the value may be: "a=" passes and "=b" does not. An
            // empty word has no '=', so the first test stops it before front() is called on it.
            if (v.find('=') == std::string::npos || v.front() == '=') {
                r.error = "--adnet: '" + v + "' is not KEY=VALUE";
                return r;
            }
            o.adnet.push_back(v);
        } else if (f == "--debug") o.debug = true;
        else if (f == "--verbose") o.verbose = true;
        else if (f == "--tutorial") o.tutorial = true;
        else if (f == "--fullscreen") o.fullscreen = true;
        else if (f == "--window") o.window = true;
        else if (f == "--text") o.forceText = true;
        else if (f.rfind("--", 0) == 0) {
            // A bare "--" ends here too. A word such as "-5" does not, so "prefs set KEY -5"
            // reaches the positional branch below.
            r.error = "unknown option " + f;
            return r;
        } else if (modeSet && (o.mode == Options::Mode::ParseStage || o.mode == Options::Mode::ParseLayout ||
                               o.mode == Options::Mode::Prefs))
            o.args.push_back(f);
        else {
            r.error = "unexpected argument '" + f + "'";
            return r;
        }
    }
    return r;
}

} // namespace qv::app
