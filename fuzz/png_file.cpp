#include "FuzzTarget.h"
#include "render/Bitmap.h"

#include <cstdio>
#include <unistd.h>

QV_FUZZ_TARGET(png_file) {
    // The loader reads files, as the game does.
    static const std::string path = "/tmp/quelvar-fuzz-png-" + std::to_string(getpid()) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    (void)qv::LoadImageFile(path);
    return 0;
}
