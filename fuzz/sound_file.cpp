#include "FuzzTarget.h"
#include "audio/ClipFile.h"

#include <cstdio>
#include <unistd.h>

QV_FUZZ_TARGET(sound_file) {
    static const std::string path = "/tmp/quelvar-fuzz-clip-" + std::to_string(getpid()) + ".ogg";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string why;
    (void)qv::ReadClipDuration(path, &why);
    return 0;
}
