#pragma once
#include "scene/Node.h"
#include "ui/Widgets.h"

class UIMainMenuPanel : public qv::Component {
    QV_COMPONENT(UIMainMenuPanel)
public:
    static UIMainMenuPanel* _inst;
    qv::Ref<qv::Node> BtnGotoNowStage;
    qv::Ref<qv::Node> _UIChallengePanel;
    qv::Ref<qv::Image> WhitePanel;

    void Awake() override;
    void OnDestroy() override;
    void MainMenuStart();
    void OpenShopPanel();
    void ShowSettingPanel();
};
