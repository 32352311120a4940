#pragma once
#include "scene/Node.h"

class WorldManager : public qv::Component {
    QV_COMPONENT(WorldManager)
public:
    static WorldManager* _inst;
    qv::Ref<qv::Node> DeadLine;
    qv::Color WorldColor{1, 1, 1, 1};
    qv::Color BasicWorldColor{0, 0, 0, 0};
    std::vector<qv::Ref<qv::Node>> WorldMapList;
    qv::Ref<qv::Node> NowWorldMap;
    int NowWorldMapID = 0;
    qv::Color SkyBoxColor{1, 1, 1, 1};

    void Awake() override;
    void OnDestroy() override;
    void SetWorldMap(int mapID);
    void SetSkyBox(int SkyBoxID);
    void ChangeWorldColor();
};
