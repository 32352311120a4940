#pragma once
#include "UI/ShopType.h"
#include "scene/Node.h"
#include "ui/Widgets.h"
#include <functional>

class UISupplePanel : public qv::Component {
    QV_COMPONENT(UISupplePanel)
public:
    static UISupplePanel* _inst;
    qv::Ref<qv::Node> This_Ga;
    ShopType NowShopType = ShopType::无;

    void Awake() override;
    void OnDestroy() override;
    void ShowSupplePanel(ShopType shopType, std::function<void()> closeAct = nullptr);
    void CloseSupplePanel();
    void BtnClick(qv::Node* ga);
};
