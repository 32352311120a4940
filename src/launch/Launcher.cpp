// The `quelvar` command. It answers --version and --help itself and hands every other run to the
// game program, which loads the window, sound and physics libraries (eighty of them, tens of
// milliseconds before main): a question about the game should not wait for them.
//
// The game is found from this program's own file, never from PATH: the installed layout first
// (QUELVAR_BIN_TO_GAME, set by the build), then beside this program (the build tree).
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "HelpText.h"

#ifndef QUELVAR_BIN_TO_GAME
#define QUELVAR_BIN_TO_GAME "../libexec/quelvar/quelvar-game"
#endif

// Plain C strings only: this program links nothing but the C library, or it would wait for the
// C++ one.
int main(int argc, char** argv) {
    if (argc == 2) {
        const std::string_view flag = argv[1];
        if (flag == "--version") {
            std::printf("quelvar %s\n", QUELVAR_VERSION);
            return 0;
        }
        if (flag == "--help" || flag == "-h") {
            std::fwrite(qv::app::kHelpText.data(), 1, qv::app::kHelpText.size(), stdout);
            return 0;
        }
    }
    char dir[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    char* slash = nullptr;
    for (ssize_t i = 0; i < n; ++i)
        if (dir[i] == '/') slash = dir + i;
    if (!slash) {
        std::fprintf(stderr, "quelvar: cannot find this program's own file (/proc/self/exe)\n");
        return 127;
    }
    *slash = 0;
    char tries[2][PATH_MAX + 64];
    std::snprintf(tries[0], sizeof tries[0], "%s/%s", dir, QUELVAR_BIN_TO_GAME);
    std::snprintf(tries[1], sizeof tries[1], "%s/quelvar-game", dir);
    for (const char* game : tries) {
        if (access(game, X_OK) != 0) continue;
        execv(game, argv);
        // Found but would not start: say so rather than try the next.
        std::fprintf(stderr, "quelvar: cannot start the game %s: %s\n", game, std::strerror(errno));
        return 127;
    }
    std::fprintf(stderr, "quelvar: the game program is missing (looked for %s and %s)\n", tries[0], tries[1]);
    return 127;
}
