#include "audio/ClipFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qv {

namespace {

std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::uint64_t ReadU64(const unsigned char* p) {
    return std::uint64_t(ReadU32(p)) | std::uint64_t(ReadU32(p + 4)) << 32;
}

std::optional<double> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> ReadAll(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return std::nullopt; // not a seekable file (a directory, a pipe)
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(end));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// An Ogg page header of stream `serial` starting at `at`, with room for its 27 fixed bytes.
bool IsPageOf(const std::vector<unsigned char>& b, std::size_t at, std::uint32_t serial) {
    return at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0 && b[at + 4] == 0 &&
           ReadU32(&b[at + 14]) == serial;
}

std::optional<double> OggDuration(const std::vector<unsigned char>& b, std::string* error) {
    // First page: the Vorbis identification packet carries the sample rate.
    if (b.size() < 28) return Fail(error, "truncated Ogg page");
    const std::size_t segments = b[26];
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size()) return Fail(error, "truncated Ogg page");
    if (b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0)
        return Fail(error, "Ogg stream is not Vorbis");
    const std::uint32_t rate = ReadU32(&b[packet + 12]);
    if (rate == 0) return Fail(error, "Vorbis header gives a sample rate of 0");
    const std::uint32_t serial = ReadU32(&b[14]);

    // The last page of the stream holds the total sample count as its granule position.
    for (std::size_t at = b.size() - 27; at > 0; --at) {
        if (!IsPageOf(b, at, serial)) continue;
        const std::uint64_t granule = ReadU64(&b[at + 6]);
        if (granule == ~std::uint64_t(0)) continue; // a page on which no packet ends
        return double(granule) / double(rate);
    }
    return Fail(error, "no final Ogg page with a sample position");
}

std::optional<double> WavDuration(const std::vector<unsigned char>& b, std::string* error) {
    if (b.size() < 12 || std::memcmp(&b[8], "WAVE", 4) != 0) return Fail(error, "RIFF file is not WAVE");
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = ReadU32(&b[at + 4]);
        const std::size_t body = at + 8;
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > b.size()) return Fail(error, "truncated WAVE format chunk");
            byteRate = ReadU32(&b[body + 8]);
            if (byteRate == 0 || ReadU16(&b[body + 12]) == 0)
                return Fail(error, "WAVE format gives no bytes per second");
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (byteRate == 0) return Fail(error, "WAVE data before its format chunk");
            // Streamed files leave the size at its maximum; what is present is what plays.
            const std::size_t present = std::min<std::size_t>(size, b.size() - body);
            return double(present) / double(byteRate);
        }
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    return Fail(error, "WAVE file has no data chunk");
}

} // namespace

std::string FindClipFile(const std::string& contentDir, const std::string& clipName) {
    if (clipName.empty() || clipName.find_first_of("/\\") != std::string::npos ||
        clipName.find("..") != std::string::npos)
        return {};
    const std::filesystem::path dir = std::filesystem::path(contentDir) / "audio";
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path file = dir / (clipName + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

std::optional<double> ReadClipDuration(const std::string& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return Fail(error, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    const std::optional<std::vector<unsigned char>> read = ReadAll(in);
    if (!read) return Fail(error, "cannot read the file");
    const std::vector<unsigned char>& bytes = *read;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return OggDuration(bytes, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return WavDuration(bytes, error);
    return Fail(error, "neither an Ogg nor a RIFF WAVE file");
}

} // namespace qv
