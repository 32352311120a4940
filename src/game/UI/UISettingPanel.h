#pragma once
// The settings popup: music and sound switches, written to the profile at once (the sound
// service applies them), and the language. Widgets come from content/ui/UISettingPanel.json; the component sits
// on the layout's root and the popup itself is This_Ga.
#include "scene/Node.h"
#include "ui/Widgets.h"

class UISettingPanel : public qv::Component {
    QV_COMPONENT(UISettingPanel)
public:
    static UISettingPanel* _inst;
    qv::Ref<qv::Node> This_Ga;         // the popup; open while active
    qv::Ref<qv::Button> MusicButton;
    qv::Ref<qv::Node> MusicSelect;     // shown while music is on
    qv::Ref<qv::Button> SoundButton;
    qv::Ref<qv::Node> SoundSelet;      // shown while sound effects are on
    qv::Ref<qv::Button> BtnClose;
    qv::Ref<qv::Button> LanguageButton; // cycles the languages; every screen changes at once
    qv::Ref<qv::Text> LanguageValue;    // the current language, in its own words

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ShowPanel();
    void ClosePanle();
    void MusicClick();
    void SoundClick();
    void LanguageClick();

private:
    void ShowMarks();
};
