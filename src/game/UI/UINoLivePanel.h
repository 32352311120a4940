#pragma once
#include "scene/Node.h"

class UINoLivePanel : public qv::Component {
    QV_COMPONENT(UINoLivePanel)
public:
    static UINoLivePanel* _inst;
    qv::Ref<qv::Node> This_Ga;

    void Awake() override;
    void OnDestroy() override;
    void ShowNoLivePanel(bool DownloadVideo = false);
    void BtnClick(qv::Node* ga);
    void ShopBuySuccess();
    void ShopBuyFail();
};
