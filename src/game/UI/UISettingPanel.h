#pragma once
// The settings popup: music and sound switches, written to the profile at once (the sound
// service applies them), the aim's sensitivity (a slider) and invert-Y, stored as settings and
// applied to every input at once, the render quality, applied to the renderer at once, and the
// language. Widgets come from content/ui/UISettingPanel.json; the component sits
// on the layout's root and the popup itself is This_Ga.
#include "scene/Node.h"
#include "ui/Slider.h"
#include "ui/Widgets.h"

class UISettingPanel : public qv::Component {
    QV_COMPONENT(UISettingPanel)
public:
    static UISettingPanel* _inst;
    qv::Ref<qv::Node> This_Ga; // the popup; open while active
    qv::Ref<qv::Button> MusicButton;
    qv::Ref<qv::Node> MusicSelect; // shown while music is on
    qv::Ref<qv::Button> SoundButton;
    qv::Ref<qv::Node> SoundSelet; // shown while sound effects are on
    qv::Ref<qv::Button> BtnClose;
    qv::Ref<qv::Button> InvertYButton;
    qv::Ref<qv::Node> InvertYSelect; // shown while the vertical aim is upside down
    qv::Ref<qv::Slider> SensSlider;  // in percent, kSensitivityMin to kSensitivityMax
    qv::Ref<qv::Text> Txt_Sensitivity;
    qv::Ref<qv::Button> QualityButton; // cycles low, medium, high
    qv::Ref<qv::Text> QualityValue;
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
    void InvertYClick();
    void SensitivityChanged(); // the slider moved: stored and applied
    // Aim sensitivity in percent, stored as "AimSensitivity" (kept in range on reading) and "AimInvertY".
    static constexpr int kSensitivityMin = 50, kSensitivityMax = 200;
    static void ApplyAimSettings(); // from the profile to the input
    void QualityClick();
    void LanguageClick();

private:
    void ShowMarks();
};
