/*
 * Turns clicks and slider moves into stored settings and draws the widgets back from the values in
 * force. A handler changes the value at its owner first: Prefs and then the input for the aim,
 * SaveManager for music and sound, the renderer for quality. ShowMarks then reads those owners
 * again, so the popup keeps no copy of its own that could drift. Start binds the handlers and
 * applies the stored aim before the first drawing, and Update repeats the drawing while the popup
 * is open.
 */
#include "UI/UISettingPanel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Manager/AudioManager.h"
#include "Manager/LanguageChoice.h"
#include "Manager/SaveManager.h"
#include "UI/PanelHelpers.h"
#include "core/Log.h"
#include "input/Input.h"
#include "prefs/Prefs.h"
#include "render/QualityChoice.h"
#include "ui/LayoutFile.h"
#include "ui/Strings.h"

QV_REGISTER_COMPONENT(UISettingPanel);

UISettingPanel* UISettingPanel::_inst = nullptr;

namespace {

// The bool exists so that the call runs during static initialisation. The paths must match the
// layout letter for letter, "SoundSelet" included, so renaming a widget there means changing it
// here.
const bool required = qv::RequireWidgetPaths(
    "UISettingPanel",
    {"SettingPanel", "SettingPanel/MusicButton/MusicSelect", "SettingPanel/SoundButton/SoundSelet",
     "SettingPanel/BtnClose", "SettingPanel/InvertYButton/InvertYSelect", "SettingPanel/Sensitivity/SensSlider",
     "SettingPanel/Sensitivity/Txt_Sensitivity", "SettingPanel/QualityButton/Value"},
    "UISettingPanel");

// These names are the keys of values already stored; renaming one would drop players back to the
// defaults of 100 percent and not inverted.
constexpr const char* kSensitivityKey = "AimSensitivity";
constexpr const char* kInvertYKey = "AimInvertY";

// The quality row's words, in the order a press steps through them.
const char* QualityText(qv::RenderQuality q) {
    switch (q) {
    case qv::RenderQuality::Low: return "低";
    case qv::RenderQuality::Medium: return "中";
    case qv::RenderQuality::High: return "高";
    }
    // Reached just for a value outside the three cases, which then reads as medium.
    return "中";
}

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
    QV_FIELD(v, SensSlider);
    QV_FIELD(v, Txt_Sensitivity);
    QV_FIELD(v, QualityButton);
    QV_FIELD(v, QualityValue);
    QV_FIELD(v, LanguageButton);
    QV_FIELD(v, LanguageValue);
}

void UISettingPanel::Awake() {
    // A second panel is reported but still takes over _inst.
    if (_inst && _inst != this) qv::LogError("a second UISettingPanel was created");
    _inst = this;
}

void UISettingPanel::OnDestroy() {
    // The check keeps a replaced panel from clearing the pointer to its successor.
    if (_inst == this) _inst = nullptr;
}

void UISettingPanel::Start() {
    qv::Ref<UISettingPanel> self(this);
    if (MusicButton)
        MusicButton->onClick.AddListener([self] {
            if (self) self->MusicClick();
        });
    if (SoundButton)
        SoundButton->onClick.AddListener([self] {
            if (self) self->SoundClick();
        });
    if (BtnClose)
        BtnClose->onClick.AddListener([self] {
            if (self) self->ClosePanle();
        });
    if (InvertYButton)
        InvertYButton->onClick.AddListener([self] {
            if (self) self->InvertYClick();
        });
    if (SensSlider) {
        // The range is set before ShowMarks places the handle, so a stored 150 meets the right
        // limits.
        SensSlider->minValue = float(kSensitivityMin);
        SensSlider->maxValue = float(kSensitivityMax);
        SensSlider->onValueChanged.AddListener([self] {
            if (self) self->SensitivityChanged();
        });
    }
    if (QualityButton)
        QualityButton->onClick.AddListener([self] {
            if (self) self->QualityClick();
        });
    // Has to precede ShowMarks, which reads the aim from the input and not from Prefs.
    ApplyAimSettings();
    if (LanguageButton)
        LanguageButton->onClick.AddListener([self] {
            if (self) self->LanguageClick();
        });
    ShowMarks();
}

// A stored value out of range (an old or edited profile) is read as the nearest end.
void UISettingPanel::ApplyAimSettings() {
    // A stored 500 becomes 200 and reaches the input as 2.0; a stored 20 becomes 50, or 0.5; with
    // nothing stored it is 1.0.
    const int percent = std::clamp(qv::Prefs::GetInt(kSensitivityKey, 100), kSensitivityMin, kSensitivityMax);
    qv::Input::SetAimSettings(float(percent) / 100.0f, qv::Prefs::GetInt(kInvertYKey, 0) != 0);
}

void UISettingPanel::InvertYClick() {
    qv::Prefs::SetInt(kInvertYKey, qv::Input::AimInvertY() ? 0 : 1);
    ApplyAimSettings();
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::SensitivityChanged() {
    if (!SensSlider) return;
    // Whole percents are stored: a handle at 87.6 saves 88, and ShowMarks then moves the handle to
    // 88.
    qv::Prefs::SetInt(kSensitivityKey, int(std::lround(SensSlider->value())));
    ApplyAimSettings();
    ShowMarks();
}

void UISettingPanel::QualityClick() {
    const qv::RenderQuality now = qv::CurrentRenderQuality();
    qv::ChooseRenderQuality(now == qv::RenderQuality::Low      ? qv::RenderQuality::Medium
                            : now == qv::RenderQuality::Medium ? qv::RenderQuality::High
                                                               : qv::RenderQuality::Low);
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

// Runs each frame while the popup is open, so a widget is written only when what it shows differs
// from the current value.
void UISettingPanel::ShowMarks() {
    if (LanguageValue) {
        const std::string name = qv::Strings::LanguageName(qv::Strings::Language());
        if (LanguageValue->text != name) LanguageValue->Set(name);
    }
    if (InvertYSelect && InvertYSelect->activeSelf() != qv::Input::AimInvertY())
        InvertYSelect->SetActive(qv::Input::AimInvertY());
    const int percent = int(std::lround(qv::Input::AimSensitivity() * 100));
    if (Txt_Sensitivity) {
        const std::string shown = std::to_string(percent) + "%";
        if (Txt_Sensitivity->text != shown) Txt_Sensitivity->text = shown;
    }
    // Setting the value with notification would call SensitivityChanged, which writes Prefs and
    // comes back here.
    if (SensSlider && SensSlider->value() != float(percent)) SensSlider->SetValueWithoutNotify(float(percent));
    if (QualityValue) {
        const std::string shown = QualityText(qv::CurrentRenderQuality());
        if (QualityValue->text != shown) QualityValue->Set(shown);
    }
    const SaveManager* save = SaveManager::_inst;
    // The two marks that need the profile come last, so the rest are already drawn if it is
    // missing.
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
    // Called after the choice, so the new language's name appears at once and not at the next
    // Update.
    ShowMarks();
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ClosePanle() {
    // Hides the popup node alone; the component lives on the layout's root, so _inst stays valid
    // for the next ShowPanel.
    Show(This_Ga, false);
    Sound(AudioEnum::按钮音效1);
}

void UISettingPanel::ShowPanel() { Show(This_Ga, true); }
