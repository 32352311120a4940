#include "render/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace qv {

Bitmap LoadImageFile(const std::string& path) {
    Bitmap img;
    int w = 0, h = 0, channels = 0;
    // The header's size is checked before decoding: a few bytes may claim gigabytes of pixels.
    // Our largest sprite is well under a megapixel; 16 megapixels are 64 MB decoded.
    constexpr int kMaxSide = 8192;
    constexpr long long kMaxPixels = 4096LL * 4096;
    constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > kMaxFileBytes) {
        LogError("cannot read image " + path + ": the file is " + std::to_string(bytes) + " bytes, more than " +
                 std::to_string(kMaxFileBytes));
        return img;
    }
    if (stbi_info(path.c_str(), &w, &h, &channels) &&
        (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)) {
        LogError("cannot read image " + path + ": it claims " + std::to_string(w) + "x" + std::to_string(h) +
                 " pixels, more than " + std::to_string(kMaxSide) + " a side or " + std::to_string(kMaxPixels) +
                 " in all");
        return img;
    }
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        LogError("cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

bool WritePng(const std::string& path, const Bitmap& image) {
    if (image.Empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        LogError("cannot write " + path + ": the image is empty or malformed");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        LogError("cannot write " + path + " (check that its directory exists and is writable)");
        return false;
    }
    return true;
}

void FlipRows(Bitmap& image) {
    const std::size_t row = std::size_t(image.width) * 4;
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + std::ptrdiff_t(row * std::size_t(y)),
                         image.rgba.begin() + std::ptrdiff_t(row * std::size_t(y + 1)),
                         image.rgba.begin() + std::ptrdiff_t(row * std::size_t(image.height - 1 - y)));
}

} // namespace qv
