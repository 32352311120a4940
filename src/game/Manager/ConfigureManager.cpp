/*
 * Keeps one shared set of tuning values reachable through a static pointer. Awake claims that
 * pointer for the first instance and OnDestroy gives it up, while Load fills whichever instance it
 * is handed from a file, independent of that claim.
 */
#include "Manager/ConfigureManager.h"

#include "core/Log.h"
#include "scene/Node.h"

QV_REGISTER_COMPONENT(ConfigureManager);

ConfigureManager* ConfigureManager::_inst = nullptr;
bool ConfigureManager::debugEnabled = false;

bool ConfigureManager::Load(ConfigureManager& into, const std::string& path) {
    ConfigureLoad load = ConfigureValuesFile::LoadFile(path);
    // Assigns through the base class, so the tuning values are replaced and the component's own
    // state stays as it was.
    static_cast<ConfigureValues&>(into) = load.values;
    for (const std::string& p : load.problems) qv::LogError("tunables: " + p);
    return load.ok();
}

void ConfigureManager::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, HandBowTime);
    QV_FIELD(v, OpenBowTime);
    QV_FIELD(v, BowMoveSpeed);
    QV_FIELD(v, ChipsBoomPower);
    QV_FIELD(v, ArrowCameraPos_Begin);
    QV_FIELD(v, ArrowCameraRot_Begin);
    QV_FIELD(v, ArrowCameraPos_Fly);
    QV_FIELD(v, ArrowCameraPos_End);
    QV_FIELD(v, GameZombieDistance_Danger);
    QV_FIELD(v, GameZombieDistance_Dead);
    QV_FIELD(v, WindInfluence);
    QV_FIELD(v, Basic_HP);
    QV_FIELD(v, HP_Recover_Time);
    QV_FIELD(v, RedPanelTimeMax);
    QV_FIELD(v, RedPanelTimeMin);
    QV_FIELD(v, RedPanelTimeCut);
    QV_FIELD(v, RedPanelOutScale);
    QV_FIELD(v, StageCoinList);
}

void ConfigureManager::Awake() {
    if (_inst && _inst != this) {
        qv::LogError("ConfigureManager: a second live instance on node \"" + node()->name +
                     "\"; the first one stays in use");
        return;
    }
    _inst = this;
}

void ConfigureManager::OnDestroy() {
    // A refused second instance never held the pointer, so its end leaves the first one reachable.
    if (_inst == this) _inst = nullptr;
}
