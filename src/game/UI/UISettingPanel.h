#pragma once
#include "scene/Node.h"

class UISettingPanel : public qv::Component {
    QV_COMPONENT(UISettingPanel)
public:
    static UISettingPanel* _inst;

    void Awake() override;
    void OnDestroy() override;
    void ShowPanel();
    void ClosePanle();
};
