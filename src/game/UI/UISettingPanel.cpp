#include "UI/UISettingPanel.h"

#include "Manager/AudioManager.h"
#include "Manager/LanguageChoice.h"
#include "Manager/SaveManager.h"
#include "core/Log.h"
#include "ui/Layout.h"
#include "ui/Strings.h"

QV_REGISTER_COMPONENT(UISettingPanel);

UISettingPanel* UISettingPanel::_inst = nullptr;

namespace {

const bool required = qv::RequireWidgetPaths(
    "UISettingPanel", {"SettingPanel", "SettingPanel/MusicButton/MusicSelect", "SettingPanel/SoundButton/SoundSelet",
                       "SettingPanel/BtnClose"},
    "UISettingPanel");

void Sound(AudioEnum a) {
    if (AudioManager::_inst) AudioManager::_inst->CreateAudio(a);
}

void Show(qv::Node* n, bool on) {
    if (n) n->SetActive(on);
}

} // namespace

void UISettingPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, This_Ga);
    QV_FIELD(v, MusicButton);
    QV_FIELD(v, MusicSelect);
    QV_FIELD(v, SoundButton);
    QV_FIELD(v, SoundSelet);
    QV_FIELD(v, BtnClose);
    QV_FIELD(v, LanguageButton);
    QV_FIELD(v, LanguageValue);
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
    if (LanguageButton) LanguageButton->onClick.AddListener([self] { if (self) self->LanguageClick(); });
    ShowMarks();
}

void UISettingPanel::ShowMarks() {
    if (LanguageValue) {
        const std::string name = qv::Strings::LanguageName(qv::Strings::Language());
        if (LanguageValue->text != name) LanguageValue->Set(name);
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

void UISettingPanel::LanguageClick() {
    LanguageChoice::Choose(LanguageChoice::Next());
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ClosePanle() {
    Show(This_Ga, false);
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ShowPanel() { Show(This_Ga, true); }
