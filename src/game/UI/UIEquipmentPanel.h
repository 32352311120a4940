#pragma once
#include "scene/Node.h"

class UIEquipmentPanel : public qv::Component {
    QV_COMPONENT(UIEquipmentPanel)
public:
    static UIEquipmentPanel* _inst;
    qv::Ref<qv::Node> EquipmentPanel;

    void Awake() override;
    void OnDestroy() override;
    void OpenEquipmentPanel();
};
