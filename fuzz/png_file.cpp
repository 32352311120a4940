#include "FuzzTarget.h"
#include "render/Bitmap.h"

QV_FUZZ_TARGET(png_file) {
    // The bytes as LoadImageFile hands them on once it has read the file.
    (void)qv::DecodePng(std::vector<std::uint8_t>(data, data + size), "fuzz.png");
    return 0;
}
