#pragma once
// The settings popup: music and sound switches, written to the profile at once (the sound
// service applies them), and the aim's sensitivity and invert-Y, stored as settings and applied
// to every input at once. Widgets come from content/ui/UISettingPanel.json; the component sits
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
    qv::Ref<qv::Button> InvertYButton;
    qv::Ref<qv::Node> InvertYSelect;   // shown while the vertical aim is upside down
    qv::Ref<qv::Button> BtnSensDown;
    qv::Ref<qv::Button> BtnSensUp;
    qv::Ref<qv::Text> Txt_Sensitivity;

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
    void StepSensitivity(int steps);  // along kSensitivitySteps, kept at its ends
    // Aim sensitivity in percent, the steps the popup offers; stored as "AimSensitivity" and "AimInvertY".
    static constexpr int kSensitivitySteps[] = {50, 75, 100, 125, 150, 200};
    static void ApplyAimSettings();    // from the profile to the input

private:
    void ShowMarks();
};
