#pragma once
// RGBA8 images on the CPU: sprites read from PNG files and screenshots written to them.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Rows run top to bottom (the order PNG files store them). Named Bitmap because qv::Image is the
// UI widget (ui/Widgets.h): two classes of one name share their special members at link time.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width × height × 4
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// A PNG file decoded to RGBA8. An empty image and an error line naming the file and why when it
// is not a whole PNG file, or claims more pixels or bytes than a sprite may have.
Bitmap LoadImageFile(const std::string& path);
// The same for a PNG file's bytes already in memory; `name` is the file the lines name.
Bitmap DecodePng(const std::vector<std::uint8_t>& file, const std::string& name);
// False (and an error line naming the file) when the PNG cannot be written.
bool WritePng(const std::string& path, const Bitmap& image);
// Reverses the row order (OpenGL read-backs come bottom row first).
void FlipRows(Bitmap& image);

} // namespace qv
