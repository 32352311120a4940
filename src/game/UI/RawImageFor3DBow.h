#pragma once
#include "scene/Node.h"

class RawImageFor3DBow : public qv::Component {
    QV_COMPONENT(RawImageFor3DBow)
public:
    static RawImageFor3DBow* _inst;

    void Awake() override;
    void OnDestroy() override;
    void Set3DBow(const std::string& equipment_Name);
    void ChangeScale(int no);
};
