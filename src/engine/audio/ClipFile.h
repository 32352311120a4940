#pragma once
// Finding clip files by name and reading their length without decoding them.
#include <optional>
#include <string>

namespace qv {

// "<contentDir>/audio/<clipName>.ogg", else the ".wav", else "" when neither exists or the name
// is not a plain file name (empty, or holding a path separator or "..").
std::string FindClipFile(const std::string& contentDir, const std::string& clipName);

// Length in seconds of an Ogg Vorbis or RIFF WAVE (PCM or float) file, read from its headers
// (and, for Ogg, its last page). Nothing, with the reason in `error`, when it is neither.
std::optional<double> ReadClipDuration(const std::string& path, std::string* error = nullptr);

} // namespace qv
