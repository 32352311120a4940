#pragma once
// The currency shop screen: 10 diamonds, 500 coins or one life, each for a video. Made from its
// template (content/ui/UIShopPanel.json) by the main menu on first use; its offer buttons are the
// layout's "CardDiamond/BtnAddDia", "CardCoin/BtnAddCoin" and "CardLive/BtnAddLift".
#include "scene/Node.h"

class UIShopPanel : public qv::Component {
    QV_COMPONENT(UIShopPanel)
public:
    static UIShopPanel* _inst;
    static constexpr int kVideoDiamonds = 10, kVideoCoins = 500, kVideoLives = 1;

    void Awake() override;
    void Start() override; // binds the layout's offer buttons to the handlers
    void OnDestroy() override;

    void OpenShopPanel(); // shows the shop's own node
    // Each asks for a rewarded video; its reward adds the goods and shows the income popup.
    void HandleAddDia();
    void HandleAddCoin();
    void HandleAddLift();
};
