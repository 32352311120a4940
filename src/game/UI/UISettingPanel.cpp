#include "UI/UISettingPanel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Manager/AudioManager.h"
#include "Manager/SaveManager.h"
#include "core/Log.h"
#include "input/Input.h"
#include "prefs/Prefs.h"
#include "ui/Layout.h"

QV_REGISTER_COMPONENT(UISettingPanel);

UISettingPanel* UISettingPanel::_inst = nullptr;

namespace {

const bool required = qv::RequireWidgetPaths(
    "UISettingPanel", {"SettingPanel", "SettingPanel/MusicButton/MusicSelect", "SettingPanel/SoundButton/SoundSelet",
                       "SettingPanel/BtnClose", "SettingPanel/InvertYButton/InvertYSelect",
                       "SettingPanel/Sensitivity/BtnSensDown", "SettingPanel/Sensitivity/BtnSensUp",
                       "SettingPanel/Sensitivity/Txt_Sensitivity"},
    "UISettingPanel");

void Sound(AudioEnum a) {
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(a);
}

void Show(qv::Node* n, bool on) {
    if (n) n->SetActive(on);
}

constexpr const char* kSensitivityKey = "AimSensitivity";
constexpr const char* kInvertYKey = "AimInvertY";

} // namespace

void UISettingPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, This_Ga);
    QV_FIELD(v, MusicButton);
    QV_FIELD(v, MusicSelect);
    QV_FIELD(v, SoundButton);
    QV_FIELD(v, SoundSelet);
    QV_FIELD(v, BtnClose);
    QV_FIELD(v, InvertYButton);
    QV_FIELD(v, InvertYSelect);
    QV_FIELD(v, BtnSensDown);
    QV_FIELD(v, BtnSensUp);
    QV_FIELD(v, Txt_Sensitivity);
}

void UISettingPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UISettingPanel was created");
    _inst = this;
}

void UISettingPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UISettingPanel::Start() {
    qv::Ref<UISettingPanel> self(this);
    if (MusicButton) MusicButton->onClick.AddListener([self] { if (self) self->MusicClick(); });
    if (SoundButton) SoundButton->onClick.AddListener([self] { if (self) self->SoundClick(); });
    if (BtnClose) BtnClose->onClick.AddListener([self] { if (self) self->ClosePanle(); });
    if (InvertYButton) InvertYButton->onClick.AddListener([self] { if (self) self->InvertYClick(); });
    if (BtnSensDown) BtnSensDown->onClick.AddListener([self] { if (self) self->StepSensitivity(-1); });
    if (BtnSensUp) BtnSensUp->onClick.AddListener([self] { if (self) self->StepSensitivity(1); });
    ApplyAimSettings();
    ShowMarks();
}

void UISettingPanel::ApplyAimSettings() {
    qv::Input::SetAimSettings(float(qv::Prefs::GetInt(kSensitivityKey, 100)) / 100.0f,
                              qv::Prefs::GetInt(kInvertYKey, 0) != 0);
}

void UISettingPanel::InvertYClick() {
    qv::Prefs::SetInt(kInvertYKey, qv::Input::AimInvertY() ? 0 : 1);
    ApplyAimSettings();
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::StepSensitivity(int steps) {
    const int now = qv::Prefs::GetInt(kSensitivityKey, 100);
    const int n = int(std::size(kSensitivitySteps));
    int at = 0;
    while (at + 1 < n && kSensitivitySteps[at] < now) ++at;
    at = std::clamp(at + steps, 0, n - 1);
    qv::Prefs::SetInt(kSensitivityKey, kSensitivitySteps[at]);
    ApplyAimSettings();
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ShowMarks() {
    if (InvertYSelect && InvertYSelect->activeSelf() != qv::Input::AimInvertY())
        InvertYSelect->SetActive(qv::Input::AimInvertY());
    if (Txt_Sensitivity) {
        const std::string shown = std::to_string(int(std::lround(qv::Input::AimSensitivity() * 100))) + "%";
        if (Txt_Sensitivity->text != shown) Txt_Sensitivity->text = shown;
    }
    const SaveManager* save = SaveManager::_inst;
    if (!save) return;
    if (MusicSelect && MusicSelect->activeSelf() != save->Setting_Music) MusicSelect->SetActive(save->Setting_Music);
    if (SoundSelet && SoundSelet->activeSelf() != save->Setting_Sound) SoundSelet->SetActive(save->Setting_Sound);
}

// The profile may load after this first ran, so an open popup keeps its marks in step.
void UISettingPanel::Update() {
    if (This_Ga && This_Ga->activeInHierarchy()) ShowMarks();
}

void UISettingPanel::MusicClick() {
    if (SaveManager* save = SaveManager::_inst) {
        const bool on = !save->Setting_Music;
        Show(MusicSelect, on);
        save->SetSetting_Music(on);
    }
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::SoundClick() {
    // The click is played after the switch: turning sound on is heard, turning it off is not.
    if (SaveManager* save = SaveManager::_inst) {
        const bool on = !save->Setting_Sound;
        Show(SoundSelet, on);
        save->SetSetting_Sound(on);
    }
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ClosePanle() {
    Show(This_Ga, false);
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ShowPanel() { Show(This_Ga, true); }
