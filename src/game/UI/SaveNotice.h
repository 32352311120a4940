#pragma once
// The player's word that progress is at risk, over every screen but the advert: a store that
// had to be moved aside and started afresh (for a while after the start), and a store that
// refuses writes (for as long as it does). Built in code: it belongs to the store, not a screen.
#include "scene/Node.h"
#include "ui/Widgets.h"

class SaveNotice : public qv::Component {
    QV_COMPONENT(SaveNotice)
public:
    static constexpr int kSortingOrder = 29000; // under the advert overlay, over everything else
    static constexpr float kMovedAsideSeconds = 8;
    static constexpr const char* kMovedAsideText = "存档文件已损坏，已另存一份并开始新的存档";
    static constexpr const char* kUnsavedText = "无法保存进度：存档位置不可写入或磁盘已满";

    qv::Ref<qv::Node> Ga_Panel;
    qv::Ref<qv::Text> Txt_Notice;

    void Awake() override;
    void LateUpdate() override;

private:
    float shownFor_ = 0;
};
