// check-content: the match rig every stage is played in, and every image in the content folder
// decoding as the renderer would read it.
#include <algorithm>
#include <filesystem>
#include <string>

#include "../ContentCheck.h"
#include "Games/Player.h"
#include "Manager/_GameManager.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "render/Bitmap.h"
#include "scene/Scene.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;

// A missing template or an empty tree ends the check with one problem, since nothing is left to
// inspect; the two component tests run independently, so a rig lacking both gives two problems.
void CheckRig(const std::string& contentDir, std::vector<std::string>& problems) {
    LogCapture quiet; // the loader's own complaints about the file are the templates check's
    Assets assets{fs::path(contentDir)};
    Scene scratch;
    const auto path = assets.TemplatePath("MatchRig");
    if (!path) {
        problems.push_back("prefabs: no MatchRig: no stage can start without the player's rig");
        return;
    }
    const std::string file = fs::relative(*path, contentDir).string();
    Node* rig = assets.Template("MatchRig", &scratch);
    if (!rig) {
        problems.push_back(file + ": no node tree: no stage can start");
        return;
    }
    if (!rig->GetComponent<_GameManager>()) problems.push_back(file + ": the root needs a _GameManager");
    if (!rig->GetComponentInChildren<Player>(true)) problems.push_back(file + ": no node with a Player component");
}

void CheckImages(const std::string& contentDir, std::vector<std::string>& problems) {
    std::vector<fs::path> images;
    std::error_code ec;
    // The error_code forms report failure through ec instead of throwing, and any error ends the
    // walk; the images gathered so far are still decoded.
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // Lowercasing lets "A.PNG" count as an image too; the unsigned char parameter matters
        // because tolower is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".png") images.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(images.begin(), images.end());
    for (const fs::path& image : images) {
        // One capture per image, so front() is the first message from this image's decode and not
        // one left by an earlier file.
        LogCapture log;
        if (LoadImageFile(image.string()).Empty())
            problems.push_back(log.messages.empty() ? image.string() + ": does not decode" : log.messages.front());
    }
}

const bool registered = AddContentCheck("match rig", CheckRig) && AddContentCheck("images", CheckImages);

} // namespace
} // namespace qv::app
