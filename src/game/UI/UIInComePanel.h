#pragma once
#include "UI/ShopType.h"
#include "scene/Node.h"

class UIInComePanel : public qv::Component {
    QV_COMPONENT(UIInComePanel)
public:
    static UIInComePanel* _inst;
    qv::Ref<qv::Node> This_Ga;

    void Awake() override;
    void OnDestroy() override;
    void ShowInComePanel(int number, ShopType shopType, int level = 1);
};
