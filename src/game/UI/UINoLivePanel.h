#pragma once
// The out-of-lives popup: one life for a video, after which the stage the player wanted to start
// or retry starts at once. Widgets from content/ui/UINoLivePanel.json; This_Ga is the popup's
// root: shown = open.
#include <string>
#include <vector>

#include "scene/Node.h"

class UINoLivePanel : public qv::Component {
    QV_COMPONENT(UINoLivePanel)
public:
    static UINoLivePanel* _inst;
    qv::Ref<qv::Node> This_Ga;
    qv::Ref<qv::Node> BtnClose;
    qv::Ref<qv::Node> BtnWatchVideo;
    // Purchase buttons: the template, the made ones and the chosen product. Nothing makes them.
    qv::Ref<qv::Node> BtnPrefab;
    std::vector<qv::Ref<qv::Node>> BtnPrefabList;
    std::string NowChooseShopID;

    void Fields(qv::FieldVisitor& v) override;
    void Awake() override;
    void Start() override; // attaches BtnClick to the two buttons
    void OnDestroy() override;

    void ShowNoLivePanel(bool DownloadVideo = false); // the argument changes nothing
    void BtnClick(qv::Node* ga);
    void WatchVideoToGetLive(); // the video's reward: a life, then the wanted stage starts
    void ShopBuySuccess();
    void ShopBuyFail();
};
