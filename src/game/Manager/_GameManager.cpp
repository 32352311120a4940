#include "Manager/_GameManager.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(_GameManager);

_GameManager* _GameManager::_inst = nullptr;

void _GameManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second _GameManager was created");
    _inst = this;
}

void _GameManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void _GameManager::GameStart_PVE() { }
void _GameManager::GetWind() { }
void _GameManager::OneTargetCreate() { }
void _GameManager::OneTargetDead() { }
void _GameManager::SetLayer(qv::Node* /*ga*/, int /*LayerID*/) { }
void _GameManager::SetTargetListPause() { }
void _GameManager::SetTargetListPlay() { }
void _GameManager::UnlockAllStages() { }
