/*
 * Reads PNG bytes into RGBA8 pixels and writes them back, with stb_image doing the codec work.
 * Loading is a chain of refusals: LoadImageFile bounds the file's size and reads it, then
 * DecodePng checks the size again, walks the chunks, compares the claimed dimensions with the
 * limits and only then decodes. A refusal logs one line and yields an empty Bitmap. The stb
 * implementation macros are defined here, so no other source file linked into the program may
 * define them.
 */
#include "render/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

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

namespace {

// Sizes are checked before decoding: a few bytes may claim gigabytes of pixels.
// Our largest sprite is well under a megapixel; 16 megapixels are 64 MB decoded.
constexpr int kMaxSide = 8192;
constexpr long long kMaxPixels = 4096LL * 4096;
// 64 MiB is 67108864 bytes, which also keeps a file's length within the int that stb_image takes.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Each byte is widened before shifting, since a plain byte would promote to signed int, where 0x80
// << 24 does not fit. Bytes 00 00 01 02 give 258.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Every chunk of a PNG file lies within the file: the decoder grows its buffer to what a
// chunk's length claims before reading it, so a few bytes could claim a gigabyte.
std::string CheckPngChunks(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return "not a PNG file";
    for (std::size_t at = 8;;) {
        if (b.size() - at < 12) return "truncated: the file ends inside a chunk header";
        const std::uint32_t length = BigEndian32(&b[at]);
        const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        // The header test above leaves at least 12 bytes, so this subtraction cannot wrap; adding
        // length to the offset could, where size_t has 32 bits.
        if (length > b.size() - at - 12)
            return "truncated or damaged: chunk \"" + type + "\" claims " + std::to_string(length) + " bytes, " +
                   std::to_string(b.size() - at - 12) + " remain";
        if (type == "IEND") return "";
        // 12 covers the length, type and checksum fields; the checksum is stepped over, not
        // verified. A 13-byte IHDR at offset 8 puts the next chunk at 33.
        at += 12 + std::size_t(length);
    }
}

} // namespace

Bitmap LoadImageFile(const std::string& path) {
    auto fail = [&](const std::string& why) {
        LogError("cannot read image " + path + ": " + why);
        return Bitmap{};
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory");
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (bytes > kMaxFileBytes)
        return fail("the file is " + std::to_string(bytes) + " bytes, more than " + std::to_string(kMaxFileBytes));
    std::vector<std::uint8_t> file(static_cast<std::size_t>(bytes));
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail("cannot open the file");
        in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Keeps only what was really read: if the file shrank after its size was taken, the chunk
        // walk reports truncation instead of meeting zero bytes.
        file.resize(static_cast<std::size_t>(in.gcount()));
    }
    return DecodePng(file, path);
}

Bitmap DecodePng(const std::vector<std::uint8_t>& file, const std::string& name) {
    Bitmap img;
    int w = 0, h = 0, channels = 0;
    auto fail = [&](const std::string& why) {
        LogError("cannot read image " + name + ": " + why);
        return Bitmap{};
    };
    if (file.size() > kMaxFileBytes)
        return fail("the file is " + std::to_string(file.size()) + " bytes, more than " +
                    std::to_string(kMaxFileBytes));
    if (const std::string why = CheckPngChunks(file); !why.empty()) return fail(why);
    const int length = static_cast<int>(file.size());
    // A failed probe is left to the decode below, which supplies the reason. The product is taken
    // in 64 bits: 8192x2048 is exactly the limit and passes, 8192x2049 does not.
    if (stbi_info_from_memory(file.data(), length, &w, &h, &channels) &&
        (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels))
        return fail("it claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                    std::to_string(kMaxSide) + " a side or " + std::to_string(kMaxPixels) + " in all");
    stbi_uc* data = stbi_load_from_memory(file.data(), length, &w, &h, &channels, 4);
    if (!data) return fail(stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

bool WritePng(const std::string& path, const Bitmap& image) {
    // The writer reads height rows of width * 4 bytes straight from the pointer, so a short vector
    // would be read past its end.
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

// The middle row of an odd height stays put: with 5 rows, 0 swaps with 4 and 1 with 3.
void FlipRows(Bitmap& image) {
    const std::size_t row = std::size_t(image.width) * 4;
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + std::ptrdiff_t(row * std::size_t(y)),
                         image.rgba.begin() + std::ptrdiff_t(row * std::size_t(y + 1)),
                         image.rgba.begin() + std::ptrdiff_t(row * std::size_t(image.height - 1 - y)));
}

} // namespace qv
