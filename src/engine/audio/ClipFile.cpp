#include "audio/ClipFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qv {

namespace {

std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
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

// CRC-32 of an Ogg page: polynomial 0x04c11db7, most significant bit first, no reflection, with
// the page's own checksum field (bytes 22..25) taken as zero. The bytes stay as they are: the
// decoder reads the same buffer afterwards.
std::uint32_t OggPageCrc(const unsigned char* p, std::size_t n) {
    // Four bytes a step (table k advances a byte's remainder k bytes further): a clip's pages
    // are checked when it first plays, and byte by byte that was a third of a frame.
    static const auto tables = [] {
        std::array<std::array<std::uint32_t, 256>, 4> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[0][i] = r;
        }
        for (std::size_t k = 1; k < 4; ++k)
            for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
        return t;
    }();
    auto run = [&](std::uint32_t crc, const unsigned char* b, std::size_t len) {
        for (; len >= 4; b += 4, len -= 4) {
            crc ^= std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
            crc = tables[3][crc >> 24] ^ tables[2][(crc >> 16) & 0xffu] ^ tables[1][(crc >> 8) & 0xffu] ^
                  tables[0][crc & 0xffu];
        }
        for (; len > 0; ++b, --len) crc = (crc << 8) ^ tables[0][((crc >> 24) ^ *b) & 0xffu];
        return crc;
    };
    static constexpr unsigned char kZeros[4] = {};
    if (n <= 26) { // shorter than a page header: byte by byte as the field falls
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < n; ++i) crc = run(crc, i >= 22 && i < 26 ? kZeros : p + i, 1);
        return crc;
    }
    return run(run(run(0, p, 22), kZeros, 4), p + 26, n - 26);
}

std::optional<double> OggDuration(const std::vector<unsigned char>& b, std::string* error) {
    // First page: the Vorbis identification packet carries the channels and the sample rate.
    if (b.size() < 28) return Fail(error, "truncated Ogg page");
    const std::size_t segments = b[26];
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size()) return Fail(error, "truncated Ogg page");
    if (b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) return Fail(error, "Ogg stream is not Vorbis");
    if (b[packet + 11] == 0) return Fail(error, "Vorbis header gives no channels");
    const std::uint32_t rate = ReadU32(&b[packet + 12]);
    if (rate == 0) return Fail(error, "Vorbis header gives a sample rate of 0");
    const std::uint32_t serial = ReadU32(&b[14]);

    // Every page in turn, each where the last one ended and whole, with its checksum and its
    // number: a damaged or cut file is refused here rather than played short or garbled.
    std::uint64_t granule = 0;
    bool ended = false;
    std::uint32_t expected = 0;
    for (std::size_t at = 0; at < b.size();) {
        const std::string page = "Ogg page " + std::to_string(expected);
        if (ended) return Fail(error, "data after the Ogg stream's last page");
        if (at + 27 > b.size()) return Fail(error, "truncated: " + page + " is cut off");
        if (std::memcmp(&b[at], "OggS", 4) != 0 || b[at + 4] != 0)
            return Fail(error, "damaged: no " + page + " where the one before ends");
        const std::size_t count = b[at + 26];
        if (at + 27 + count > b.size()) return Fail(error, "truncated: " + page + " is cut off");
        std::size_t body = 0;
        for (std::size_t i = 0; i < count; ++i) body += b[at + 27 + i];
        const std::size_t size = 27 + count + body;
        if (at + size > b.size()) return Fail(error, "truncated: " + page + " is cut off");
        if (ReadU32(&b[at + 14]) != serial) return Fail(error, "Ogg file holds more than one stream");
        if (ReadU32(&b[at + 18]) != expected) return Fail(error, "damaged: " + page + " is missing");
        const std::uint32_t crc = ReadU32(&b[at + 22]);
        const bool crcOk = OggPageCrc(&b[at], size) == crc;
        if (!crcOk) return Fail(error, "damaged: " + page + " fails its checksum");
        const std::uint64_t g = ReadU64(&b[at + 6]);
        if (g != ~std::uint64_t(0)) granule = g; // a page on which no packet ends has none
        ended = (b[at + 5] & 0x04u) != 0;
        ++expected;
        at += size;
    }
    if (!ended) return Fail(error, "truncated: the Ogg stream stops before its last page");
    return double(granule) / double(rate);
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
            // Claimed bytes beyond the file would be allocated and then never filled.
            if (size > b.size() - body)
                return Fail(error, "truncated: the WAVE data claims " + std::to_string(size) + " bytes, " +
                                       std::to_string(b.size() - body) + " are there");
            return double(size) / double(byteRate);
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

std::optional<std::vector<unsigned char>> ReadClipBytes(const std::string& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        Fail(error, "not a regular file");
        return std::nullopt;
    }
    const std::uintmax_t bytesOnDisk = std::filesystem::file_size(path, ec);
    if (!ec && bytesOnDisk > kMaxClipBytes) {
        Fail(error, "the file is " + std::to_string(bytesOnDisk) + " bytes, more than the " +
                        std::to_string(kMaxClipBytes) + " a clip may have");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open the file");
        return std::nullopt;
    }
    std::optional<std::vector<unsigned char>> read = ReadAll(in);
    if (!read) Fail(error, "cannot read the file");
    return read;
}

std::optional<double> ReadClipDuration(const std::string& path, std::string* error) {
    const std::optional<std::vector<unsigned char>> bytes = ReadClipBytes(path, error);
    if (!bytes) return std::nullopt;
    return ClipDurationOfBytes(*bytes, error);
}

std::optional<double> ClipDurationOfBytes(const std::vector<unsigned char>& bytes, std::string* error) {
    if (bytes.size() > kMaxClipBytes)
        return Fail(error, "the clip is " + std::to_string(bytes.size()) + " bytes, more than the " +
                               std::to_string(kMaxClipBytes) + " a clip may have");
    std::optional<double> seconds;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) seconds = OggDuration(bytes, error);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) seconds = WavDuration(bytes, error);
    else return Fail(error, "neither an Ogg nor a RIFF WAVE file");
    // A few header bytes may claim hours of sound, which the decoder would allocate whole.
    if (seconds && *seconds > kMaxClipSeconds)
        return Fail(error, "it claims " + std::to_string(std::llround(*seconds)) + " s of sound, more than the " +
                               std::to_string(int(kMaxClipSeconds)) + " s a clip may last");
    return seconds;
}

} // namespace qv
