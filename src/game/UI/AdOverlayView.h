#pragma once
// The full-screen advert as the player sees it: above every other screen, a dark backdrop that
// takes every touch, the advert's title, its countdown ("广告 5") and a close button ("关闭")
// that a rewarded video enables only once it can be closed with its reward. Drawn each frame from
// the network's overlay; built in code, since it belongs to the adapter rather than to a screen.
#include "scene/Node.h"
#include "ui/Widgets.h"

class AdNetworkManager;

class AdOverlayView : public qv::Component {
    QV_COMPONENT(AdOverlayView)
public:
    static constexpr int kSortingOrder = 30000; // above every screen and popup

    qv::Ref<AdNetworkManager> adapter; // whose network is drawn; the live adapter when unset
    qv::Ref<qv::Node> Ga_Panel;        // active while an advert is up
    qv::Ref<qv::Text> Txt_Title;
    qv::Ref<qv::Text> Txt_Countdown;
    qv::Ref<qv::Button> Btn_Close;
    qv::Ref<qv::Button> Btn_Advert; // the backdrop: tapping the advert itself

    void Awake() override;
    void LateUpdate() override;

private:
    void Build();
};
