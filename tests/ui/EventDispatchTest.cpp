// Every pointer handler on the widget that was hit hears the event, as a Button and a click
// listener on the same authored button must.
#include <string>
#include <vector>

#include "Tools/EventTriggerListener.h"
#include "UiFixture.h"

using namespace qv;
using qvtest::UiFixture;

TEST_F(UiFixture, AButtonAndAClickListenerOnOneWidgetBothHearATap) {
    Node* btn = Widget("BtnOK", canvas, {0, 0}, {200, 100});
    std::vector<std::string> heard;
    btn->AddComponent<Button>()->onClick.AddListener([&] { heard.push_back("button"); });
    EventTriggerListener* l = EventTriggerListener::Get(btn);
    l->onClick = [&](Node* w) { heard.push_back("listener " + w->name); };
    Tap({0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"button", "listener BtnOK"}));

    // A handler switched off hears nothing; the others still do.
    btn->GetComponent<Button>()->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(heard.back(), "listener BtnOK");
    EXPECT_EQ(heard.size(), 3u);
    // One that switches the widget's other handler off in its own click stops it hearing that click.
    btn->GetComponent<Button>()->SetEnabled(true);
    btn->GetComponent<Button>()->onClick.AddListener([l] { l->SetEnabled(false); });
    Tap({0, 0});
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard.back(), "button");
}
