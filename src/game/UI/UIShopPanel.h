#pragma once
#include "scene/Node.h"

class UIShopPanel : public qv::Component {
    QV_COMPONENT(UIShopPanel)
public:
    static UIShopPanel* _inst;

    void Awake() override;
    void OnDestroy() override;
    void OpenShopPanel();
    void HandleAddDia();
    void HandleAddCoin();
    void HandleAddLift();
};
