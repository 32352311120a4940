// The JSON readers of content and settings, each fed the same text.
#include "Data/ConfigureValues.h"
#include "Data/EquipmentCatalogue.h"
#include "FuzzTarget.h"
#include "adnet/AdNetworkSettings.h"
#include "assets/Prefab.h"
#include "scene/Scene.h"

QV_FUZZ_TARGET(json_readers) {
    // A view into the caller's bytes, with no copy and no terminating zero, so each reader must
    // stop at its length.
    const std::string_view text = qv::fuzz::Text(data, size);
    (void)ConfigureValuesFile::LoadText(text, "tunables.json");
    (void)EquipmentCatalogue::LoadText(text, "equipment.json");
    qv::adnet::Settings settings;
    (void)qv::adnet::ParseSettingsText(text, "adnet.json", settings);
    // A new scene for each input, so nodes loaded from one text cannot affect the next.
    qv::Scene scene;
    std::vector<qv::ContentProblem> problems;
    qv::LoadPrefabText(scene, text, "fuzz.prefab", problems);
    return 0;
}
