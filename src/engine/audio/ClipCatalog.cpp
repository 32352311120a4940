/*
 * Resolves clip names to files, remembering the names it has warned about.
 */
#include "audio/ClipCatalog.h"

#include "audio/ClipFile.h"
#include "core/Log.h"

namespace qv {

std::string ClipCatalog::Locate(const std::string& clipName) {
    std::string path = FindClipFile(contentDir_, clipName);
    // The insert runs only for an empty path, so a located clip can still be reported unreadable.
    if (path.empty() && reported_.insert(clipName).second)
        LogWarning("audio: no clip \"" + clipName + "\" (looked for " + contentDir_ + "/audio/" + clipName +
                   ".ogg and .wav)");
    return path;
}

void ClipCatalog::ReportUnreadable(const std::string& clipName, const std::string& path, const std::string& why) {
    // Also quiet when Locate has already logged this name as missing.
    if (reported_.insert(clipName).second)
        LogWarning("audio: clip \"" + clipName + "\" unreadable: " + path + ": " + why);
}

} // namespace qv
