#include "FuzzTarget.h"
#include "audio/ClipFile.h"

QV_FUZZ_TARGET(sound_file) {
    // The bytes as ReadClipDuration hands them on once it has read the file.
    std::string why;
    (void)qv::ClipDurationOfBytes(std::vector<unsigned char>(data, data + size), &why);
    return 0;
}
