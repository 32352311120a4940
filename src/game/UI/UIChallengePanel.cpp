// The challenge map.
//   --- slot, fields, start-up ---
//   --- building and dressing the map ---
//   --- the unlock walk ---
//   --- mission info panel and stage start ---
//   --- per-frame ---
#include "UI/UIChallengePanel.h"

#include <unordered_map>

#include <algorithm>
#include <charconv>
#include <tuple>
#include <unordered_map>

#include "ADS/AdsMananger.h"
#include "Games/Player.h"
#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/WorldManager.h"
#include "Manager/_GameManager.h"
#include "Tools/DestroyByTime.h"
#include "Tools/EventTriggerListener.h"
#include "UI/PanelHelpers.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UINoLivePanel.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "scene/Scene.h"
#include "tween/Tween.h"
#include "ui/LayoutFile.h"
#include "ui/ScrollRect.h"
#include "ui/Strings.h"
#include "ui/UITweens.h"

QV_REGISTER_COMPONENT(UIChallengePanel);

UIChallengePanel* UIChallengePanel::_inst = nullptr;

namespace {

// The constant exists for the call that initialises it. Widgets looked up by name further down,
// such as Txt_Number, ImgStar, PlayerFaceBG and Txt_Message, are in this list, so a rename must be
// made in both places.
const bool required =
    qv::RequireWidgetPaths("UIChallengePanel",
                           {"ChallengeMap", "ChallengeMap/ScrollView/Viewport/Content/MapPicture/ImgNewMap",
                            "ChallengeMap/ScrollView/Viewport/Content/BtnMissionListParent",
                            "ChallengeMap/ScrollView/Viewport/Content/BtnMissionParent/BtnMissionPrefab/Txt_Number",
                            "ChallengeMap/ScrollView/Viewport/Content/BtnMissionParent/BtnMissionPrefab/ImgStar",
                            "ChallengeMap/ScrollView/Viewport/Content/BtnMissionParent/PlayerFace/PlayerFaceBG",
                            "ShowMissionDataPanel/ImgBG0", "ShowMissionDataPanel/ImgBG0/Ga_Hard",
                            "ShowMissionDataPanel/ImgBG0/Ga_Normal", "ShowMissionDataPanel/ImgBG0/Txt_Message",
                            "ShowMissionDataPanel/ImgBG0/SMD_BtnClose", "ShowMissionDataPanel/ImgBG0/SMD_BtnPlay"},
                           "UIChallengePanel");

void SetText(qv::Text* t, const std::string& key, std::vector<std::string> args = {}) {
    if (t) t->Set(key, std::move(args));
}

// Climbs k parents and gives null when the tree ends sooner. From ImgNewMap, 2 steps reach Content
// and 4 reach ScrollView.
qv::Node* Ancestor(qv::Node* n, int k) {
    for (; n && k > 0; --k) n = n->parent();
    return n;
}

// Exactly red, within a squared distance of 1e-10 over the four channels.
bool IsRed(const qv::Color& c) {
    // A red channel of 0.99 already gives 0.0001, far above the limit, so a nearly red point
    // counts as a normal mission.
    const float dr = c.r - 1, dg = c.g, db = c.b, da = c.a - 1;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::string Decimal(int v) { return std::to_string(v); }

} // namespace

// --- slot, fields, start-up ---

void UIChallengePanel::Fields(qv::FieldVisitor& v) {
    QV_FIELD(v, ChallengeMap);
    QV_FIELD(v, BtnMissionParent);
    QV_FIELD(v, BtnMissionPrefab);
    QV_FIELD(v, PlayerFace);
    QV_FIELD(v, BtnMissionListParent);
    QV_FIELD(v, ImgNewMap);
    QV_FIELD(v, Sprtie_PointNewHard);
    QV_FIELD(v, Sprtie_PointNewNormal);
    QV_FIELD(v, Sprtie_PointPassHard);
    QV_FIELD(v, Sprtie_PointPassNormal);
    QV_FIELD(v, Sprtie_PointUnlockHard);
    QV_FIELD(v, Sprtie_PointUnlockNormal);
    QV_FIELD(v, Sprtie_Star1);
    QV_FIELD(v, Sprtie_Star2);
    QV_FIELD(v, Sprtie_Star3);
    QV_FIELD(v, ShowMissionDataPanel);
    QV_FIELD(v, Ga_Hard);
    QV_FIELD(v, Ga_Normal);
    QV_FIELD(v, SMD_BtnClose);
    QV_FIELD(v, SMD_BtnPlay);
    QV_FIELD(v, SMD_GaStar1);
    QV_FIELD(v, SMD_GaStar2);
    QV_FIELD(v, SMD_GaStar3);
    QV_FIELD(v, SMD_TxtTitle);
    QV_FIELD(v, SMD_TxtStar1);
    QV_FIELD(v, SMD_TxtStar2);
    QV_FIELD(v, SMD_TxtStar3);
    QV_FIELD(v, SMD_TxtMoney1);
    QV_FIELD(v, SMD_TxtMoney2);
    QV_FIELD(v, SMD_TxtMoney3);
}

void UIChallengePanel::Awake() {
    // The newest panel takes the slot even after the error; OnDestroy clears the slot only if it
    // still holds this panel.
    if (_inst && _inst != this) qv::LogError("a second UIChallengePanel was created");
    _inst = this;
}

void UIChallengePanel::OnDestroy() {
    if (_inst == this) _inst = nullptr;
}

void UIChallengePanel::Start() {
    // The prefab is only a template, so it stays hidden and each copy is switched on by itself.
    Show(BtnMissionPrefab, false);
    qv::Ref<UIChallengePanel> self(this);
    // Both buttons share one handler, which tells them apart by node. A missing button yields no
    // listener and is skipped.
    for (qv::Node* b : {SMD_BtnClose.get(), SMD_BtnPlay.get()})
        if (EventTriggerListener* l = EventTriggerListener::Get(b))
            l->onClick = [self](qv::Node* ga) {
                if (self) self->SMD_BtnClick(ga);
            };
    if (PlayerFace)
        if (qv::Node* bg = PlayerFace->Find("PlayerFaceBG")) {
            // The face bobs between heights 100 and 75 for ever; an older tween is stopped first
            // so that two do not pull at it.
            qv::DOKill(bg);
            bg->localPosition = {0, 100, 0};
            qv::DOLocalMoveY(bg, 75, 0.75f).SetEase(qv::Ease::Linear).SetLoops(-1, qv::LoopType::Yoyo);
        }
}

int UIChallengePanel::MissionCount() {
    return ConfigureManager::_inst ? int(ConfigureManager::_inst->StageCoinList.size()) : 0;
}

// The number of passed missions also serves as the highest one passed. That holds because the map
// opens no mission beyond the count plus one, so the passed ones leave no gaps.
int UIChallengePanel::PassedCount() {
    return SaveManager::_inst ? int(SaveManager::_inst->playerData.ChallengeMissionData.size()) : 0;
}

// The list is filled while the map is built; before that, every mission counts as normal.
bool UIChallengePanel::IsHard(int mission_id) const {
    return std::find(Dic_HardMission.begin(), Dic_HardMission.end(), mission_id) != Dic_HardMission.end();
}

qv::RectTransform* UIChallengePanel::MapContent() const {
    return ImgNewMap ? qv::GetRect(Ancestor(ImgNewMap->gameObject(), 2)) : nullptr;
}

qv::Node* UIChallengePanel::MapScrollView() const { return ImgNewMap ? Ancestor(ImgNewMap->gameObject(), 4) : nullptr; }

// --- building and dressing the map ---

void UIChallengePanel::OpenChallengeMap() {
    // The first call turns the layout's points into mission buttons; later calls find
    // Dic_BtnMission filled and only dress them again. The map is then centred on the next mission
    // to play.
    const int N = MissionCount();
    if (Dic_BtnMission.empty() && BtnMissionPrefab && BtnMissionParent && BtnMissionListParent) {
        qv::Ref<UIChallengePanel> self(this);
        // The first child of each name, as Find gives it, without a walk of all the points for each.
        std::unordered_map<std::string, qv::Node*> points;
        for (int i = 0; i < BtnMissionListParent->childCount(); ++i)
            points.emplace(BtnMissionListParent->GetChild(i)->name, BtnMissionListParent->GetChild(i));
        for (int k = 1; k <= N; ++k) {
            const auto found = points.find("Point_" + Decimal(k));
            // A mission without a point in the layout gets no button, and the methods below skip
            // it.
            if (found == points.end()) continue;
            qv::Node* point = found->second;
            // Position and colour are read from the point before it is destroyed; afterwards
            // Dic_BtnMissionPos and Dic_HardMission hold what is left of it.
            Dic_BtnMissionPos[k] = point->localPosition;
            qv::Node* b = qv::Instantiate(BtnMissionPrefab.get(), BtnMissionParent.get());
            b->SetActive(true);
            b->localScale = {1, 1, 1};
            b->localPosition = point->localPosition;
            // The name carries the mission number, which BtnMissionClick reads back from it.
            b->name = Decimal(k);
            qv::Button* button = b->GetComponent<qv::Button>();
            if (!button) button = b->AddComponent<qv::Button>();
            button->onClick.RemoveAllListeners();
            qv::Ref<qv::Node> ref(b);
            button->onClick.AddListener([self, ref] {
                if (self && ref) self->BtnMissionClick(ref.get());
            });
            if (const qv::Image* img = point->GetComponent<qv::Image>(); img && IsRed(img->color))
                Dic_HardMission.push_back(k);
            qv::Destroy(point);
            Dic_BtnMission[k] = ref;
            // One extra entry past the end points to the last button. With all N missions passed,
            // the next one would be N + 1, and the player's face still finds a place to stand.
            if (k == N) Dic_BtnMission[N + 1] = ref;
        }
    }
    for (int k = 1; k <= N; ++k) SetBtnMission(k);

    const int P = PassedCount();
    const int j = std::min(P + 1, int(Dic_BtnMission.size()));
    if (auto it = Dic_BtnMission.find(j); it != Dic_BtnMission.end() && it->second) {
        if (PlayerFace) PlayerFace->SetPosition(it->second->position());
        // Replaces the value SetBtnMission stored in the loop above; a button at height -1500
        // gives 1800 here.
        NowBtnPosY = 300 - it->second->localPosition.y;
    }
    // When all missions are passed no button takes the "next mission" branch of SetBtnMission, so
    // the count is brought up to date here as well.
    Basic_UnlockMissionCount = P;
    Show(ChallengeMap, true);
    qv::platform::ReleaseMemory();

    if (SaveManager::_inst && !SaveManager::_inst->IsPassTutorial) {
        // A new player goes straight into mission 1, which runs as the tutorial.
        NowChooseMission = 1;
        // Bypasses StartStage, so the tutorial takes no life and has no fade. NowStageData must be
        // filled before GameStart_PVE, which starts the stage from it.
        if (_GameManager* gm = _GameManager::_inst) {
            if (DataManager::_inst) gm->NowStageData = DataManager::_inst->ReadDataPrefab("1").value_or(StageData());
            if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->gameObject()->SetActive(false);
            gm->GameStart_PVE();
        }
    }
    GotoNowStage();
}

void UIChallengePanel::GotoNowStage() {
    qv::Node* sv = MapScrollView();
    qv::ScrollRect* scroll = sv ? sv->GetComponent<qv::ScrollRect>() : nullptr;
    // Scrolling is off while the content is placed, so that the jump and the scroll view do not
    // both move it.
    if (scroll) {
        scroll->decelerationRate = 0;
        scroll->SetEnabled(false);
    }
    if (qv::RectTransform* content = MapContent()) {
        // Both offsets move by the same amount and stay max_y apart, so the content changes place
        // but not height.
        content->SetOffsetMin({0, NowBtnPosY});
        content->SetOffsetMax({0, NowBtnPosY + max_y});
    }
    if (scroll) {
        // A fixed rate, not the earlier one: a different value from the layout is lost after the
        // first call.
        scroll->decelerationRate = 0.135f;
        scroll->SetEnabled(true);
    }
}

void UIChallengePanel::SetBtnMission(int mission_id) {
    // Dresses one button by comparing its mission with the passed count P. With P at 4, missions 1
    // to 4 show stars and number, 5 is the new one and 6 onwards look locked, without a number.
    auto it = Dic_BtnMission.find(mission_id);
    if (it == Dic_BtnMission.end() || !it->second) return;
    qv::Node* button = it->second.get();
    qv::Image* B = button->GetComponent<qv::Image>();
    qv::Text* T = nullptr;
    if (qv::Node* t = button->Find("Txt_Number")) T = t->GetComponent<qv::Text>();
    qv::Node* S = button->Find("ImgStar");
    qv::Image* SImg = S ? S->GetComponent<qv::Image>() : nullptr;
    // New buttons are added after the face under the same parent, so it is moved back to the end
    // to stay on top of them.
    if (PlayerFace) PlayerFace->SetAsLastSibling();

    const bool hard = IsHard(mission_id);
    const int P = PassedCount();
    // Starts from the locked look; the branches below bring back number and stars where they
    // belong.
    SetText(T, "");
    Show(S, false);

    // Without a save manager an empty map stands in, and the reference keeps it alive to the end
    // of the function. Mission 1 is then the new one.
    const auto& passed =
        SaveManager::_inst ? SaveManager::_inst->playerData.ChallengeMissionData : std::map<int32_t, int32_t>();
    if (auto p = passed.find(mission_id); p != passed.end()) {
        if (B) B->sprite = hard ? Sprtie_PointPassHard : Sprtie_PointPassNormal;
        Show(S, true);
        if (SImg) {
            // A star count outside 1 to 3 leaves the sprite as it was.
            if (p->second == 3) SImg->sprite = Sprtie_Star3;
            else if (p->second == 2) SImg->sprite = Sprtie_Star2;
            else if (p->second == 1) SImg->sprite = Sprtie_Star1;
        }
        SetText(T, Decimal(mission_id));
    }
    if (mission_id == P + 1) {
        SetText(T, Decimal(mission_id));
        bool animate = false;
        // Equal counts mean nothing was unlocked since the last dressing, so no walk is due.
        // Otherwise the walk plays if RefreshMissionBtn asked for it, and storing P makes sure it
        // plays once per unlock.
        if (Basic_UnlockMissionCount == P) {
            FirstShowBtnMission = false;
        } else {
            animate = FirstShowBtnMission;
            Basic_UnlockMissionCount = P;
        }
        NowBtnPosY = -button->localPosition.y;
        if (animate) {
            // Needs the NowBtnPosY set just above, so that the map already shows the button when
            // the face arrives.
            GotoNowStage();
            FirstShowBtnMission = false;
            // The sprite keeps its locked look and the number stays blank until PlayUnlock fills
            // them in.
            SetText(T, "");
            if (PlayerFace) {
                qv::Ref<UIChallengePanel> self(this);
                qv::DOLocalMove(PlayerFace.get(), button->localPosition, 1)
                    .SetDelay(0.2f)
                    .OnComplete([self, mission_id] {
                        if (self) self->PlayUnlock(mission_id);
                    });
            } else {
                PlayUnlock(mission_id);
            }
        } else {
            button->localScale = {1, 1, 1};
            if (B) B->sprite = hard ? Sprtie_PointNewHard : Sprtie_PointNewNormal;
        }
    } else if (mission_id > P + 1) {
        if (B) B->sprite = hard ? Sprtie_PointUnlockHard : Sprtie_PointUnlockNormal;
    }
    // The states use different sprites, so the button takes the size of the one it has now.
    if (B) B->SetNativeSize();
}

void UIChallengePanel::RefreshMissionBtn(int /*type*/) {
    // Called after a stage, it dresses the mission played and the one after it. If mission 5 was
    // just won, P goes from 4 to 5: button 5 gets its stars, and button 6 matches P + 1 with an
    // old count of 4, so the walk starts. After a loss the counts are equal and nothing moves. The
    // minimum keeps the last mission from reaching past the end.
    FirstShowBtnMission = true;
    SetBtnMission(NowChooseMission);
    SetBtnMission(std::min(MissionCount(), NowChooseMission + 1));
}

// --- the unlock walk ---

void UIChallengePanel::PlayUnlock(int mission_id) {
    auto it = Dic_BtnMission.find(mission_id);
    if (it == Dic_BtnMission.end() || !it->second) return;
    qv::Node* button = it->second.get();
    qv::Image* B = button->GetComponent<qv::Image>();
    qv::Node* tNode = button->Find("Txt_Number");
    qv::Text* T = tNode ? tNode->GetComponent<qv::Text>() : nullptr;
    const bool hard = IsHard(mission_id);

    Sound(AudioEnum::新关卡解锁);
    // The effect stands in for the button's picture until the timer below switches it on again.
    if (B) B->SetEnabled(false);
    qv::Node* tmpl = DataManager::_inst ? DataManager::_inst->GetEffectByName(hard ? "JD_hong" : "JD_huang") : nullptr;
    if (tmpl) {
        qv::Node* e = qv::Instantiate(tmpl, button);
        e->localScale = {1, 1, 1};
        e->localPosition = {0, 0, 0};
        if (qv::Node* tn = e->Find("Button/Text"))
            if (qv::Text* et = tn->GetComponent<qv::Text>()) {
                et->text = Decimal(mission_id);
                // The effect's number copies the style of the button's own label, so the change
                // from one to the other does not show.
                if (T) {
                    et->font = T->font;
                    et->color = T->color;
                    et->fontSize = T->fontSize;
                    et->outline = true;
                    et->outlineColor = T->outlineColor;
                    et->outlineDistance = T->outlineDistance;
                }
            }
        // An existing timer component is reused, as a second one would destroy the effect by its
        // own clock. Its 2 seconds outlast the 0.75 of the swap, so the button appears beneath the
        // running effect.
        DestroyByTime* d = e->GetComponent<DestroyByTime>();
        if (!d) d = e->AddComponent<DestroyByTime>();
        d->destroyTime = 2;
    }

    qv::Ref<UIChallengePanel> self(this);
    qv::Ref<qv::Node> ref(button);
    // Panel and button are held by checked references, since either may be gone when the timer
    // fires.
    qv::DelayTimer(0.75f, [self, ref, mission_id, hard] {
        if (!self) return;
        if (ref) {
            if (qv::Image* b = ref->GetComponent<qv::Image>()) {
                b->sprite = hard ? self->Sprtie_PointNewHard : self->Sprtie_PointNewNormal;
                b->SetEnabled(true);
            }
            if (qv::Node* tn = ref->Find("Txt_Number"))
                if (qv::Text* t = tn->GetComponent<qv::Text>()) t->text = Decimal(mission_id);
        }
        // Set by OpenNextMissionDataPanelBegin: the new mission's panel opens only now, after its
        // unlock has been seen. Clearing the flag keeps a later unlock from advancing again.
        if (self->GotoNext) {
            self->NowChooseMission += 1;
            self->OpenMissionDataPanel(self->NowChooseMission);
        }
        self->GotoNext = false;
    }).SetLink(this);
}

// --- mission info panel and stage start ---

void UIChallengePanel::BtnMissionClick(qv::Node* ga) {
    int mission = 0;
    if (ga) {
        const std::string& s = ga->name;
        // A name that is not a number leaves mission at 0, which the range check below turns away.
        std::from_chars(s.data(), s.data() + s.size(), mission);
    }
    // Passed missions and the next one open; a locked one only makes the sound.
    if (mission >= 1 && mission <= PassedCount() + 1) OpenMissionDataPanel(mission);
    Sound(AudioEnum::按钮音效1);
}

std::pair<std::string, std::vector<std::string>> UIChallengePanel::GoalKey(int32_t stageType, int32_t arrowNumber,
                                                                           int32_t timeLimit) {
    // Gives the untranslated key with its arguments. OpenMissionDataPanel hands the pair to the
    // label, GoalText formats it into a finished string. An unknown type, such as the 0 of a
    // default record, gives an empty goal.
    switch (stageType) {
    case 1: return {"达到目标分数，限用 {0} 箭", {Decimal(arrowNumber)}};
    case 2: return {"猎杀僵尸!", {}};
    // From the record, so the panel never promises other arrows or seconds than the stage gives.
    case 3:
    case 5: return {"在 {0} 秒内达到目标分数", {Decimal(timeLimit)}};
    case 4: return {"达到目标分数，限用 {0} 箭", {Decimal(arrowNumber)}};
    default: return {"", {}};
    }
}

std::string UIChallengePanel::GoalText(int32_t stageType, int32_t arrowNumber, int32_t timeLimit) {
    auto [key, args] = GoalKey(stageType, arrowNumber, timeLimit);
    return qv::Strings::Format(key, args);
}

void UIChallengePanel::OpenMissionDataPanel(int mission_id) {
    // Besides filling the panel, this chooses the mission: it loads the record into the game
    // manager, and StartStage later plays whatever lies there.
    NowChooseMission = mission_id;
    Show(ShowMissionDataPanel, true);
    SetText(SMD_TxtTitle, "关卡 {0}", {Decimal(mission_id)});

    const bool hard = IsHard(mission_id);
    Show(Ga_Hard, hard);
    Show(Ga_Normal, !hard);
    if (Ga_Hard) {
        qv::Image* img = Ga_Hard->GetComponent<qv::Image>();
        if (img) {
            qv::DOKill(img);
            img->color = qv::Color::White();
        }
        qv::DOKill(Ga_Hard.get());
    }

    StageData stage;
    // An unreadable mission becomes a default record, so the panel shows zeros and no goal instead
    // of the previous mission's values.
    if (DataManager::_inst) stage = DataManager::_inst->ReadDataPrefab(Decimal(mission_id)).value_or(StageData());
    if (_GameManager::_inst) _GameManager::_inst->NowStageData = stage;

    // The message is found through Ga_Hard's parent, so without Ga_Hard the goal text is not
    // updated.
    qv::Node* msgNode = Ga_Hard && Ga_Hard->parent() ? Ga_Hard->parent()->Find("Txt_Message") : nullptr;
    if (qv::Text* msg = msgNode ? msgNode->GetComponent<qv::Text>() : nullptr)
        std::apply([msg](auto key, auto args) { msg->Set(std::move(key), std::move(args)); },
                   GoalKey(stage.StageType, stage.ArrowNumber, stage.TimeLimit));

    SetText(SMD_TxtStar1, Decimal(stage.Star1));
    SetText(SMD_TxtStar2, Decimal(stage.Star2));
    SetText(SMD_TxtStar3, Decimal(stage.Star3));
    SetText(SMD_TxtMoney1, Decimal(stage.Star1Coin));
    SetText(SMD_TxtMoney2, Decimal(stage.Star2Coin));
    SetText(SMD_TxtMoney3, Decimal(stage.Star3Coin));

    qv::CanvasGroup* rows[3] = {SMD_GaStar1.get(), SMD_GaStar2.get(), SMD_GaStar3.get()};
    for (qv::CanvasGroup* g : rows) {
        if (!g) continue;
        // Two targets per row: the fade runs on the group and the slide on its node, so each has
        // to be stopped.
        qv::DOKill(g);
        qv::DOKill(g->gameObject());
    }
    Show(SMD_BtnClose, true);
    Show(SMD_BtnPlay, true);
    for (qv::CanvasGroup* g : rows) {
        if (!g) continue;
        // The rows start transparent at height 0; the tweens below bring them in while they slide
        // to -50.
        g->alpha = 0;
        g->gameObject()->localPosition.y = 0;
    }
    if (qv::Node* bg = ShowMissionDataPanel ? ShowMissionDataPanel->Find("ImgBG0") : nullptr) {
        // Opens the card like a blind, from no height to its full scale of 0.85.
        bg->localScale = {0.85f, 0, 1};
        qv::DOKill(bg);
        qv::DOScale(bg, qv::Vec3(0.85f, 0.85f, 1), 0.5f);
    }

    qv::Ref<UIChallengePanel> self(this);
    // The rows wait until the card is partly open and follow 0.1 seconds apart: the third starts
    // 0.5 seconds after opening and is done at 1.0.
    qv::DelayTimer(0.3f, [self] {
        if (!self) return;
        qv::CanvasGroup* rows[3] = {self->SMD_GaStar1.get(), self->SMD_GaStar2.get(), self->SMD_GaStar3.get()};
        for (int k = 0; k < 3; ++k) {
            if (!rows[k]) continue;
            const float delay = 0.1f * float(k);
            qv::DOFade(rows[k], 1, 0.5f).SetDelay(delay);
            qv::Tween& move = qv::DOLocalMoveY(rows[k]->gameObject(), -50, 0.5f).SetDelay(delay);
            if (k == 2)
                move.OnComplete([self] {
                    if (!self) return;
                    Show(self->SMD_BtnClose, true);
                    Show(self->SMD_BtnPlay, true);
                });
        }
    }).SetLink(this);

    // The banner stays up while the panel is open; SMD_BtnClick takes it down for either button.
    if (AdsMananger::Instance) AdsMananger::Instance->ShowBanner();
}

void UIChallengePanel::StartStage() {
    SaveManager* save = SaveManager::_inst;
    // Without a save manager there is no life to take, so no stage starts.
    if (!save) return;
    _GameManager* gm = _GameManager::_inst;
    // A stage the scene cannot dress is refused before it costs a life.
    if (gm && WorldManager::_inst) {
        const StageData& s = gm->NowStageData;
        const std::string missing = WorldManager::_inst->MissingWorld(s.StageMap, s.StageType);
        if (!missing.empty()) {
            qv::LogError("mission " + std::to_string(s.StageID) + " cannot start: " + missing);
            return;
        }
    }
    // Taken once the stage is known to be playable and before the fade, so the callers must
    // already have checked that a life is left.
    save->playerData.NowHP(-1);
    UIMainMenuPanel* menu = UIMainMenuPanel::_inst;
    qv::Image* white = menu ? menu->WhitePanel.get() : nullptr;
    if (!white) {
        // Nothing to fade with: straight into the stage.
        if (menu) menu->gameObject()->SetActive(false);
        if (gm) gm->GameStart_PVE();
        return;
    }
    white->gameObject()->SetActive(true);
    qv::DOKill(white);
    white->color = qv::Color(0, 0, 0, 0);
    qv::Ref<qv::Image> w(white);
    // Fades to black in 1 second, swaps menu and stage behind it, then clears in 2 seconds. The
    // managers are looked up again in the callback, because they may have changed since the fade
    // began.
    qv::DOColor(white, qv::Color(0, 0, 0, 1), 1).OnComplete([w] {
        if (UIMainMenuPanel::_inst) UIMainMenuPanel::_inst->gameObject()->SetActive(false);
        if (_GameManager::_inst) _GameManager::_inst->GameStart_PVE();
        // Checked only after the stage has started, so a lost image ends the fade but not the
        // start.
        if (!w) return;
        qv::DOKill(w.get());
        qv::DOColor(w.get(), qv::Color(0, 0, 0, 0), 2).OnComplete([w] {
            if (w) w->gameObject()->SetActive(false);
        });
    });
}

void UIChallengePanel::SMD_BtnClick(qv::Node* ga) {
    // The node tells which button was pressed; the null check keeps a missing button from matching
    // a null click.
    if (ga && ga == SMD_BtnClose.get()) {
        Show(ShowMissionDataPanel, false);
        Sound(AudioEnum::按钮音效3);
    } else if (ga && ga == SMD_BtnPlay.get()) {
        // No save manager counts as no lives, which leads to the panel for empty lives instead of
        // a stage.
        const int lives = SaveManager::_inst ? SaveManager::_inst->playerData.nowHP : 0;
        Show(ShowMissionDataPanel, false);
        if (lives <= 0) {
            // The player is disabled while the panel for empty lives is up.
            if (_GameManager::_inst && _GameManager::_inst->player) _GameManager::_inst->player->SetEnabled(false);
            if (UINoLivePanel::_inst) UINoLivePanel::_inst->ShowNoLivePanel(true);
        } else {
            StartStage();
        }
        Sound(AudioEnum::按钮音效1);
    }
    if (AdsMananger::Instance) AdsMananger::Instance->HideBanner();
}

void UIChallengePanel::StageReset() {
    // The retry of the results: the same mission again, read afresh, for a life. The caller
    // plays its own button sound and has checked the lives.
    if (NowChooseMission >= 1 && DataManager::_inst && _GameManager::_inst)
        if (auto stage = DataManager::_inst->ReadDataPrefab(Decimal(NowChooseMission)))
            _GameManager::_inst->NowStageData = *stage;
    Show(ShowMissionDataPanel, false);
    // If the record could not be read, the game manager keeps the stage it had. The lives are
    // tested here once more, because StartStage takes one without looking.
    if (SaveManager::_inst && SaveManager::_inst->playerData.nowHP <= 0) {
        if (_GameManager::_inst && _GameManager::_inst->player) _GameManager::_inst->player->SetEnabled(false);
        if (UINoLivePanel::_inst) UINoLivePanel::_inst->ShowNoLivePanel(true);
        return;
    }
    StartStage();
}

void UIChallengePanel::OpenNextMissionDataPanelBegin() {
    // Has to run before RefreshMissionBtn, whose dressing evens out the two counts compared below.
    // After a first win of mission 5, P is 5 and the old count 4, so mission 6 waits for the walk;
    // once the counts match, it would open at once.
    const int P = PassedCount(), next = NowChooseMission + 1;
    GotoNext = false;
    if (next > MissionCount() || next > P + 1) return; // no further mission that can be played
    // A first win: the unlock walk that the next re-dressing plays opens the new mission. A replay
    // (no new unlock, so no walk) opens the next mission at once.
    if (Basic_UnlockMissionCount != P && next == P + 1) {
        // NowChooseMission stays on the mission just played, because RefreshMissionBtn still needs
        // it; whoever uses up the flag adds the one.
        GotoNext = true;
        return;
    }
    NowChooseMission = next;
    OpenMissionDataPanel(NowChooseMission);
}

void UIChallengePanel::OpenNextMissionDataPanelEnd() {
    // Opens a waiting mission without the walk. As the flag is cleared afterwards, an unlock still
    // running will not advance a second time.
    if (GotoNext) {
        NowChooseMission += 1;
        OpenMissionDataPanel(NowChooseMission);
    }
    GotoNext = false;
}

// --- per-frame ---

void UIChallengePanel::Update() {
    if (_GameManager* gm = _GameManager::_inst)
        if (gameObject()->activeInHierarchy() && gm->MainCamera && gm->MainCamera->gameObject()->activeSelf()) {
            // While the map is showing, the match cameras are switched off; the test on the main
            // camera keeps this from repeating each frame.
            gm->MainCamera->gameObject()->SetActive(false);
            if (gm->AimCamera) gm->AimCamera->gameObject()->SetActive(false);
        }
    if (UIMainMenuPanel* menu = UIMainMenuPanel::_inst)
        if (qv::Node* go = menu->BtnGotoNowStage)
            if (qv::RectTransform* content = MapContent()) {
                // How far the map is scrolled from the current mission. With the target at 1800
                // and the content at 1300 the distance is 500, under 600, so the button back to it
                // stays hidden.
                const float d = std::abs(content->offsetMin().y - NowBtnPosY);
                // Hidden by a zero scale, so the node itself stays active.
                go->localScale = d >= 600 ? qv::Vec3(1, 1, 1) : qv::Vec3(0, 0, 0);
            }
}
