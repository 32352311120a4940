#pragma once
#include "scene/Node.h"

enum class TutorialState : int { 初始 = 1, 准备点击 = 2, 瞄准 = 3, 显示风量1 = 4, 第一箭 = 5, 显示风量2 = 6, 第二箭 = 7, 通过 = 8 };

class UITutorialPanel : public qv::Component {
    QV_COMPONENT(UITutorialPanel)
public:
    static UITutorialPanel* _inst;

    void Awake() override;
    void OnDestroy() override;
    TutorialState Get_TutorialState() const;
    void Set_TutorialState(TutorialState value);
};
