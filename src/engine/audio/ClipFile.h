#pragma once
// Finding clip files by name, and reading their length and checking their structure without
// decoding them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// "<contentDir>/audio/<clipName>.ogg", else the ".wav", else "" when neither exists or the name
// is not a plain file name (empty, or holding a path separator or "..").
std::string FindClipFile(const std::string& contentDir, const std::string& clipName);

// The sounds are short effects and music loops; a file beyond these is damaged or not ours, and
// the decoder would allocate what its header claims.
constexpr std::uintmax_t kMaxClipBytes = 32u << 20;
constexpr double kMaxClipSeconds = 600;

// Length in seconds of an Ogg Vorbis or RIFF WAVE (PCM or float) file, read from its headers
// (and, for Ogg, every page: each whole, in order and with its checksum, the last one marked).
// Nothing, with the reason in `error`, when it is neither, is cut short or damaged, or is beyond
// the limits above. Every clip passes here before it is decoded.
std::optional<double> ReadClipDuration(const std::string& path, std::string* error = nullptr);
// The same for a clip's bytes already in memory.
std::optional<double> ClipDurationOfBytes(const std::vector<unsigned char>& bytes, std::string* error = nullptr);
// A clip file's bytes, refused (with the reason in `error`) when it is not a regular file or is
// larger than a clip may be; the decoder then reads them from memory, not the file again.
std::optional<std::vector<unsigned char>> ReadClipBytes(const std::string& path, std::string* error = nullptr);

} // namespace qv
