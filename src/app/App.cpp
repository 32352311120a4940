#include "App.h"

#include <cstdio>
#include <cstring>

namespace qv::app {
int Main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) { std::printf("quelvar %s\n", QUELVAR_VERSION); return 0; }
    std::printf("quelvar: nothing to run yet\n");
    return 0;
}
}
