#include "DataModel/PlayerData.h"

#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "platform/Platform.h"

#include <algorithm>

void PlayerData::NowHP(int32_t change) {
    // Saturating, so repeated doubling by the debug switch cannot overflow.
    nowHP = int32_t(std::clamp<int64_t>(int64_t(nowHP) + change, INT32_MIN, INT32_MAX));
    SaveManager::StoreInt("NowHP", nowHP);
    const int cap = ConfigureManager::_inst ? ConfigureManager::_inst->Basic_HP : 0;
    if (nowHP >= cap) {
        DateTimeHPRecoveTime = qv::DateTime::Zero();
        StrHPRecoveTime.clear();
    } else if (StrHPRecoveTime.empty()) {
        // Kept to the whole second, as the stored text is, so a reload sees the same start.
        qv::DateTime now = qv::platform::LocalNow();
        now.millisecond = 0;
        DateTimeHPRecoveTime = now;
        StrHPRecoveTime = now.Format();
    }
    SaveManager::StoreText("HPRecoveTime", StrHPRecoveTime);
}
