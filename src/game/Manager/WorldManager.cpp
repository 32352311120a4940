#include "Manager/WorldManager.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(WorldManager);

WorldManager* WorldManager::_inst = nullptr;

void WorldManager::Awake() {
    if (_inst && _inst != this) qv::LogError("a second WorldManager was created");
    _inst = this;
}

void WorldManager::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void WorldManager::SetWorldMap(int /*mapID*/) { }
void WorldManager::SetSkyBox(int /*SkyBoxID*/) { }
void WorldManager::ChangeWorldColor() { }
