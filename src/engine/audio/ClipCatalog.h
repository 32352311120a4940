#pragma once
// What both backends share about clips: where a name's file is and saying once that it is not.
#include <set>
#include <string>

namespace qv {

class ClipCatalog {
public:
    explicit ClipCatalog(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    // The clip's file, or "" after logging (once per name) that there is none.
    std::string Locate(const std::string& clipName);
    // Logs (once per name) that the clip's file exists but cannot be used, and why.
    void ReportUnreadable(const std::string& clipName, const std::string& path, const std::string& why);
    const std::string& contentDir() const { return contentDir_; }

private:
    std::string contentDir_;
    std::set<std::string> reported_;
};

} // namespace qv
