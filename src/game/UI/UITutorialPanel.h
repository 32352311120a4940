#pragma once
// The guided first stage: a small state machine driven by the player's state and by the points the
// hidden in-stage panel still counts. One scoring shot, the wind explained (1.5), two scoring shots
// under stronger wind (3.0 for the second), then a tap records the pass and opens the next mission.
// Made from its template (content/ui/UITutorialPanel.json) over the in-stage panel; destroyed when
// passed.
#include "scene/Node.h"
#include "ui/Widgets.h"

enum class TutorialState : int {
    初始 = 1,
    准备点击 = 2,
    瞄准 = 3,
    显示风量1 = 4,
    第一箭 = 5,
    显示风量2 = 6,
    第二箭 = 7,
    通过 = 8
};

class UITutorialPanel : public qv::Component {
    QV_COMPONENT(UITutorialPanel)
public:
    static UITutorialPanel* _inst;
    static constexpr int kOutOfReach = 100000; // every star threshold while the tutorial runs
    static constexpr int kArrowFactor = 1000;  // arrows = the stage's arrows x this
    static constexpr float kWind1 = 15, kWind2 = 30, kWindAngle = 270;
    static constexpr float kFlightSeconds = 0.6f;

    qv::Ref<qv::Image> ImgBG;     // kept disabled
    qv::Ref<qv::Image> ImgWindBG; // dims the stage behind the wind explanation
    qv::Ref<qv::Node> Ga_Top;
    qv::Ref<qv::Text> Txt_TopMessage; // its parent is shown only with a message
    qv::Ref<qv::Node> Ga_Press;
    qv::Ref<qv::Image> ImgHit1, ImgHit2;
    qv::Ref<qv::Node> GaWindMB; // where the wind box flies to
    qv::Ref<qv::Node> GaWind;   // children "WindJD" (needle) and "Txt_WindForce"
    qv::Ref<qv::Text> Txt_Wind;
    qv::Ref<qv::Node> ImgPass;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    TutorialState Get_TutorialState() const { return tutorialState; }
    // Resets the hidden panel's thresholds and arrows, runs the new state's entry actions, stores it.
    void Set_TutorialState(TutorialState value);

    qv::Vec3 WindHome() const { return GaWind_Pos; }
    int BasicPoint() const { return Basic_Point; }

private:
    void ShowWind(float power);
    void FlyWindBox(TutorialState next);
    void ShotEnded(TutorialState stateNow);
    void Pass();

    qv::Vec3 GaWind_Pos{0, 0, 0};
    bool waitForEnd = false; // a shot has been loosed and its end is awaited
    int Basic_Point = 0;     // the points total at the last scoring check
    TutorialState tutorialState{};
};
