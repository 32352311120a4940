#include "UI/UITutorialPanel.h"

#include "core/Log.h"

QV_REGISTER_COMPONENT(UITutorialPanel);

UITutorialPanel* UITutorialPanel::_inst = nullptr;

void UITutorialPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UITutorialPanel was created");
    _inst = this;
}

void UITutorialPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

TutorialState UITutorialPanel::Get_TutorialState() const { return {}; }
void UITutorialPanel::Set_TutorialState(TutorialState /*value*/) { }
