// The heads-up display and scoring feed of the in-stage panel.
//   --- slot, fields and clicks ---
//   --- stage start ---
//   --- mission box ---
//   --- scoring ---
//   --- wind box ---
//   --- per-frame: zombie warning, stage clock, wind box ---
#include "UI/UIPVEFightPanel.h"

#include <algorithm>
#include <cmath>

#include "Games/Player.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "core/Log.h"
#include "core/Time.h"
#include "tween/Tween.h"
#include "ui/LayoutFile.h"
#include "ui/UITweens.h"

QV_REGISTER_COMPONENT(UIPVEFightPanel);

UIPVEFightPanel* UIPVEFightPanel::_inst = nullptr;

namespace {

void SetText(qv::Text* t, const std::string& key, std::vector<std::string> args = {}) {
    if (t) t->Set(key, std::move(args));
}

// The node's local position with its rectangle brought into step first, so a widget whose
// parent was just resized reports where it will be drawn.
qv::Vec3 LocalPos(qv::Node* n) {
    if (auto* rt = qv::GetRect(n)) rt->anchoredPosition();
    return n->localPosition;
}

// Spoken score and applause of a shot's score.
struct ScoreSounds {
    bool any = false;
    AudioEnum voice = AudioEnum::人声_wonderful;
    AudioEnum applause = AudioEnum::鼓掌音效1;
};

ScoreSounds SoundsFor(int score) {
    if (score == 0) return {};
    if (score >= 1 && score <= 15) {
        const auto voice = AudioEnum(int(AudioEnum::人声_1分) + score - 1);
        if (score <= 4) return {true, voice, AudioEnum::鼓掌音效4};
        if (score <= 7) return {true, voice, AudioEnum::鼓掌音效3};
        if (score <= 9) return {true, voice, AudioEnum::鼓掌音效2};
        return {true, voice, AudioEnum::鼓掌音效1};
    }
    return {true, AudioEnum::人声_wonderful, AudioEnum::鼓掌音效1};
}

int CurrentStageType() { return _GameManager::_inst ? _GameManager::_inst->NowStageData.StageType : 0; }

bool IsTimed(int type) { return type == 3 || type == 5; }
bool IsArrowBudget(int type) { return type == 1 || type == 4; }

} // namespace

// --- slot, fields and clicks ---

void UIPVEFightPanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, Ga_MissionData);
    QV_FIELD(v, PointProfess);
    QV_FIELD(v, Txt_Target);
    QV_FIELD(v, Txt_Point);
    QV_FIELD(v, Txt_ArrowTitle);
    QV_FIELD(v, Txt_ArrowNumber);
    QV_FIELD(v, Img_TimeLine);
    QV_FIELD(v, Img_GetScoreBG1);
    QV_FIELD(v, Txt_GetScore1);
    QV_FIELD(v, GaWindJD);
    QV_FIELD(v, Txt_WindForce);
    QV_FIELD(v, ImgStar1);
    QV_FIELD(v, ImgStar2);
    QV_FIELD(v, ImgStar3);
    QV_FIELD(v, BtnReturnMenu);
    QV_FIELD(v, RedPanel);
    QV_FIELD(v, GaWatchVideoForHelp);
    QV_FIELD(v, WV_Txt_Title);
    QV_FIELD(v, Ga_ImgHelp);
    QV_FIELD(v, WV_Txt_Pause);
    QV_FIELD(v, WV_Txt_Contiune);
    QV_FIELD(v, WV_Btn_Leave);
    QV_FIELD(v, WV_Btn_Resume);
    QV_FIELD(v, WV_Btn_WatchVideo);
    QV_FIELD(v, WV_Btn_Close);
    QV_FIELD(v, ResultPanel);
    QV_FIELD(v, SuccessPanel);
    QV_FIELD(v, SP_BG);
    QV_FIELD(v, TxtSP_MissionName);
    QV_FIELD(v, ImgSP_Star);
    QV_FIELD(v, Sprite_Star1);
    QV_FIELD(v, Sprite_Star2);
    QV_FIELD(v, Sprite_Star3);
    QV_FIELD(v, TxtSP_Score);
    QV_FIELD(v, TxtSP_Money);
    QV_FIELD(v, BtnSP_Menu);
    QV_FIELD(v, BtnSP_Next);
    QV_FIELD(v, BtnSP_Close);
    QV_FIELD(v, BtnSP_Video);
    QV_FIELD(v, FailedPanel);
    QV_FIELD(v, FP_BG);
    QV_FIELD(v, TxtFP_MissionName);
    QV_FIELD(v, TxtFP_Score);
    QV_FIELD(v, FP_GaStar1);
    QV_FIELD(v, FP_GaStar2);
    QV_FIELD(v, FP_GaStar3);
    QV_FIELD(v, FP_TxtStar1);
    QV_FIELD(v, FP_TxtStar2);
    QV_FIELD(v, FP_TxtStar3);
    QV_FIELD(v, FP_TxtMoney1);
    QV_FIELD(v, FP_TxtMoney2);
    QV_FIELD(v, FP_TxtMoney3);
    QV_FIELD(v, BtnFP_Menu);
    QV_FIELD(v, BtnFP_Retry);
    QV_FIELD(v, BtnFP_Close);
}

void UIPVEFightPanel::Awake() {
    if (_inst && _inst != this) qv::LogError("a second UIPVEFightPanel was created");
    _inst = this;
}

void UIPVEFightPanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIPVEFightPanel::Start() {
    qv::Ref<UIPVEFightPanel> self(this);
    auto attach = [](qv::Node* widget, EventTriggerListener::Handler h) {
        if (EventTriggerListener* l = EventTriggerListener::Get(widget)) l->onClick = std::move(h);
    };
    auto wv = [self](qv::Node* ga) {
        if (self) self->WV_BtnClick(ga);
    };
    for (qv::Node* b : {WV_Btn_Leave.get(), WV_Btn_Resume.get(), WV_Btn_WatchVideo.get(), WV_Btn_Close.get()})
        attach(b, wv);
    attach(BtnReturnMenu, [self](qv::Node* ga) {
        if (self) self->BtnReturnMenuClick(ga);
    });
    auto result = [self](qv::Node* ga) {
        if (self) self->ResultBtnClick(ga);
    };
    for (qv::Node* b : {BtnSP_Menu.get(), BtnSP_Next.get(), BtnSP_Close.get(), BtnSP_Video.get(), BtnFP_Menu.get(),
                        BtnFP_Retry.get(), BtnFP_Close.get()})
        attach(b, result);
}

qv::Node* UIPVEFightPanel::WindBox() const { return GaWindJD ? GaWindJD->parent() : nullptr; }

void UIPVEFightPanel::RecordHomePositions() {
    for (qv::Node* n : {Img_GetScoreBG1 ? Img_GetScoreBG1->gameObject() : nullptr,
                        Txt_GetScore1 ? Txt_GetScore1->gameObject() : nullptr, Ga_MissionData.get(), WindBox()})
        if (n) Dic_UIPos[n->name] = LocalPos(n);
}

qv::Vec3 UIPVEFightPanel::Home(qv::Node* n) const {
    auto it = Dic_UIPos.find(n->name);
    return it != Dic_UIPos.end() ? it->second : n->localPosition;
}

// --- stage start ---

void UIPVEFightPanel::PVEStart() {
    qv::LogTrace(qv::LogLevel::Error, "PVEStart()"); // for the log file; the console stays quiet in play
    ShowRedPanelIntervalTime = 0;
    gameObject()->SetActive(true);

    if (Dic_UIPos.empty()) RecordHomePositions();

    Show(BtnReturnMenu, true);
    HelpFormVideo = 1;

    const StageData* stage = _GameManager::_inst ? &_GameManager::_inst->NowStageData : nullptr;
    const StageData none;
    const StageData& s = stage ? *stage : none;
    UIManager* ui = UIManager::_inst;
    GameTime = float(s.TimeLimit);
    if (ui && ui->GM_Infinite) GameTime = 6000;

    TimePause = true;
    TimeUp = false;
    if (ui) ui->FMP_ShowReadyGo();

    ResultStar = 0;
    Star1_Need = s.Star1;
    Star2_Need = s.Star2;
    Star3_Need = s.Star3;

    // Stars sit along the bar at their share of the top threshold (the third at x = 34). A stage
    // without a top threshold would divide by zero: its stars all sit at the end.
    const int needs[3] = {Star1_Need, Star2_Need, Star3_Need};
    qv::Image* stars[3] = {ImgStar1, ImgStar2, ImgStar3};
    const float starY = ImgStar1 ? LocalPos(ImgStar1->gameObject()).y : 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (!stars[k]) continue;
        stars[k]->color = qv::Color(0.75f, 0.75f, 0.75f, 1);
        const float share = Star3_Need > 0 ? float(needs[k]) / float(Star3_Need) : 1.0f;
        stars[k]->gameObject()->localPosition = {share * 334 - 300, starY, 0};
    }

    NowArrows = MaxArrows = s.ArrowNumber;
    NowPoint = 0;

    Show(PointProfess, false);
    Show(Img_GetScoreBG1, false);
    Show(Txt_GetScore1, false);

    if (qv::Node* box = Ga_MissionData) {
        qv::DOKill(box);
        qv::Vec3 home = Home(box);
        box->localPosition = home + qv::Vec3(0, 300, 0);
        if (ui && ui->Is_TallScreen) home.y -= 30;
        qv::DOLocalMove(box, home, 1).SetDelay(1);
    }

    Show(WindBox(), false);
    ShowMissionData();
}

// --- mission box ---

void UIPVEFightPanel::ShowMissionData() {
    Show(Ga_MissionData, true);
    SetText(Txt_Target, "目标分数: <color=#ffff00>{0}</color>", {std::to_string(Star1_Need)});
    SetText(Txt_Point, "<color=#ffff00>" + std::to_string(NowPoint) + "</color>/" + std::to_string(Star3_Need));

    switch (CurrentStageType()) {
    case 1:
    case 4:
        SetText(Txt_ArrowTitle, "箭");
        SetText(Txt_ArrowNumber, std::to_string(NowArrows) + "/" + std::to_string(MaxArrows));
        Show(Img_TimeLine, false);
        break;
    case 2:
        SetText(Txt_ArrowTitle, "箭");
        SetText(Txt_ArrowNumber, "∞");
        Show(Img_TimeLine, false);
        break;
    case 3:
    case 5:
        SetText(Txt_ArrowTitle, "时间");
        SetText(Txt_ArrowNumber, std::to_string(int(GameTime)));
        Show(Img_TimeLine, true);
        break;
    default: break;
    }

    if (!PointProfess) return;
    if (NowPoint == 0) {
        Show(PointProfess, false);
        return;
    }
    Show(PointProfess, true);
    const float full = Star3_Need > 0 ? float(std::min(NowPoint, Star3_Need)) / float(Star3_Need) : 1.0f;
    const qv::Vec2 max = PointProfess->offsetMax();
    PointProfess->SetOffsetMax({-650 * (1 - full), max.y});
}

// --- scoring ---

bool UIPVEFightPanel::StageLive() { return _GameManager::_inst && _GameManager::_inst->OnceGameStart; }

void UIPVEFightPanel::GetScore(int score, const std::string& other) {
    if (!StageLive()) return; // a hit that lands after the end scores nothing
    const int type = CurrentStageType();
    if (IsTimed(type) && GameTime <= 0) return;
    UIManager* ui = UIManager::_inst;
    if (ui && ui->GM_DoubleScore) score *= 2;

    const ScoreSounds sounds = SoundsFor(score);
    std::string popup = score == 0 ? "未击中" : std::to_string(score); // a key: the texts resolve when drawn
    if (sounds.any) {
        Sound(sounds.voice, 0.5f);
        Sound(sounds.applause, 0.75f);
    }
    if (!other.empty()) popup = other;

    // The popup: the ribbon slides in from the left, the text from the right while it fades in;
    // a second later the ribbon slides back out and the shot-end check runs.
    qv::Ref<UIPVEFightPanel> self(this);
    if (Img_GetScoreBG1 && Txt_GetScore1) {
        qv::Node* bg = Img_GetScoreBG1->gameObject();
        qv::Node* txt = Txt_GetScore1->gameObject();
        bg->SetActive(true);
        txt->SetActive(true);
        Txt_GetScore1->text = popup;
        const qv::Vec3 bgHome = Home(bg), txtHome = Home(txt);
        bg->localPosition.x = bgHome.x - 800;
        txt->localPosition.x = txtHome.x + 800;
        qv::DOLocalMoveX(txt, txtHome.x, 0.5f);
        Txt_GetScore1->color.a = 0;
        qv::DOFade(Txt_GetScore1.get(), 1, 0.5f);
        qv::Ref<qv::Node> bgRef(bg), txtRef(txt);
        qv::DOLocalMoveX(bg, bgHome.x, 0.35f).OnComplete([self, bgRef, txtRef, bgHome, other] {
            if (!self || !bgRef) return;
            qv::DOLocalMoveX(bgRef.get(), bgHome.x - 800, 0.35f).SetDelay(1).OnComplete([self, bgRef, txtRef, other] {
                if (!self) return;
                Show(bgRef.get(), false);
                Show(txtRef.get(), false);
                self->ShotEndCheck(other);
            });
        });
    } else {
        qv::LogWarning("UIPVEFightPanel: no score popup in the layout; the shot-end check runs at once");
        ShotEndCheck(other);
    }

    if (IsArrowBudget(type)) NowArrows -= 1;
    if (ui && ui->GM_Infinite) NowArrows = 5;

    // Every threshold is tested against the points before this shot, so one shot can earn several.
    const int needs[3] = {Star1_Need, Star2_Need, Star3_Need};
    const AudioEnum medals[3] = {AudioEnum::铜牌成绩, AudioEnum::银牌成绩, AudioEnum::金牌成绩};
    qv::Image* stars[3] = {ImgStar1, ImgStar2, ImgStar3};
    for (int k = 0; k < 3; ++k) {
        if (NowPoint < needs[k] && NowPoint + score >= needs[k]) {
            Sound(medals[k]);
            ResultStar = k + 1;
            if (stars[k]) ShowImgStar(stars[k]->gameObject());
        }
    }
    NowPoint += score;
    ShowMissionData();
}

void UIPVEFightPanel::ShotEndCheck(const std::string& other) {
    if (!StageLive()) return;
    const int type = CurrentStageType();
    if (IsArrowBudget(type)) {
        if (NowArrows >= 1) {
            if (NowPoint >= Star3_Need) GameEnd("FINISH");
        } else if (NowPoint >= Star1_Need || HelpFormVideo < 1) {
            GameEnd("FINISH");
        } else {
            ShowPause(1);
        }
    } else if (IsTimed(type)) {
        if (other == kHostageMessage) {
            if (HelpFormVideo >= 1) ShowPause(2);
            else GameEnd("FAILED");
        } else if (NowPoint >= Star3_Need) {
            TimeUp = true;
            GameEnd("FINISH");
        }
    }
}

void UIPVEFightPanel::ShowImgStar(qv::Node* star) {
    if (!star) return;
    qv::DOKill(star);
    qv::Ref<qv::Node> ref(star);
    qv::DOScale(star, 1.5f, 0.25f).SetEase(qv::Ease::Linear).OnComplete([ref] {
        if (!ref) return;
        if (auto* img = ref->GetComponent<qv::Image>()) img->color = qv::Color::White();
        qv::DOScale(ref.get(), 0.8f, 0.25f).SetEase(qv::Ease::Linear);
    });
    qv::DOLocalRotate(star, {0, 720, 0}, 0.5f, qv::RotateMode::FastBeyond360);
}

// --- wind box ---

void UIPVEFightPanel::SetNewWind() {
    const Player* player = Player::_inst;
    const float power = player ? player->WindPower : 0.0f;
    const float angle = player ? player->WindJD : 0.0f;
    qv::Node* needle = GaWindJD;
    if (needle) {
        qv::DOKill(needle);
        needle->localScale = {0, 0, 0};
        needle->SetLocalEulerAngles({0, 0, -angle});
    }
    const int p = int(power);
    SetText(Txt_WindForce, "风速 {0}", {std::to_string(p / 10) + "." + std::to_string(p % 10)});

    if (qv::Node* box = WindBox()) {
        if (Dic_UIPos.empty()) RecordHomePositions();
        qv::DOKill(box);
        const qv::Vec3 home = Home(box);
        box->localPosition = {0, 200, 0};
        qv::DOLocalMove(box, home, 1).SetDelay(0.75f);
        box->localScale = {1, 1, 1};
        qv::Ref<qv::Node> ref(box);
        qv::DOScale(box, 1.3f, 0.75f).OnComplete([ref] {
            if (ref) qv::DOScale(ref.get(), 0.95f, 1);
        });
    }
    if (needle) {
        qv::Ref<qv::Node> ref(needle);
        qv::DOScale(needle, 1.5f, 0.1f).SetDelay(0.25f).OnComplete([ref] {
            if (ref) qv::DOScale(ref.get(), 1, 0.5f);
        });
    }
}

void UIPVEFightPanel::ShowRedPanel(bool _show) {
    const ConfigureManager* config = ConfigureManager::_inst;
    ShowRedPanelIntervalTime = _show && config ? config->RedPanelTimeMax : 0.0f;
}

// --- per-frame: zombie warning, stage clock, wind box ---

void UIPVEFightPanel::Update() {
    const float dt = qv::Time::deltaTime();
    const int type = CurrentStageType();

    if (type == 2 && RedPanel) {
        if (ShowRedPanelIntervalTime <= 0) {
            RedPanel->color = qv::Color(1, 1, 1, 0);
        } else if (const ConfigureManager* config = ConfigureManager::_inst) {
            float alpha = RedPanel->color.a;
            _redTime += dt;
            if (_redTime >= ShowRedPanelIntervalTime) {
                _redTime = 0;
                alpha = 1;
            }
            ShowRedPanelIntervalTime =
                std::max(config->RedPanelTimeMin, ShowRedPanelIntervalTime - config->RedPanelTimeCut * dt);
            alpha = std::max(0.0f, alpha - config->RedPanelOutScale / ShowRedPanelIntervalTime * dt);
            RedPanel->color = qv::Color(1, 1, 1, alpha);
        }
    }

    if (IsTimed(type)) {
        if (RedPanel) RedPanel->color.a -= dt;
        if (!TimeUp && !TimePause && StageLive()) {
            GameTime -= dt;
            // Truncated toward zero: the last second reads 0, and so does anything past the end.
            const int whole = int(GameTime);
            const std::string shown = std::to_string(whole);
            if (Txt_ArrowNumber && shown != Txt_ArrowNumber->text) {
                if (whole <= 5 && RedPanel) RedPanel->color = qv::Color(1, 1, 1, 1);
                Txt_ArrowNumber->text = shown;
            }
            if (NowPoint < Star3_Need && GameTime <= 0) {
                TimeUp = true;
                if (HelpFormVideo > 0) {
                    ShowPause(2);
                    return;
                }
                GameEnd("TIME UP");
            }
        }
        const int limit = _GameManager::_inst ? _GameManager::_inst->NowStageData.TimeLimit : 0;
        if (Img_TimeLine) Img_TimeLine->fillAmount = limit > 0 ? GameTime / float(limit) : 0.0f;
    }

    if (qv::Node* box = WindBox()) {
        const bool on =
            _GameManager::_inst && _GameManager::_inst->OnceGameStart && Player::_inst && Player::_inst->WindPower != 0;
        if (box->activeSelf() != on) box->SetActive(on);
    }
}
