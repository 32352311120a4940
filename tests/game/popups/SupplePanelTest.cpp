// The supplement popup: the offers, the diamond price, the video and its layout of buttons.
#include "game/popups/PopupsFixture.h"

namespace {

TEST_F(PopupsTest, TappingTheVideoButtonAsksForAVideo) {
    ads->RewardedAdIsLoad = true;
    Start(1, 1, 10, 20, 30);
    Seconds(4);
    panel->GetScore(0);
    Seconds(2);
    ASSERT_TRUE(Open(supple->This_Ga));
    Click(supple->BtnWV);
    EXPECT_TRUE(bool(ads->successCallbackAct));
}

} // namespace
