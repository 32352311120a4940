#include "DataModel/PlayerData.h"

#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"

#include <algorithm>

int32_t SaturatingAdd(int32_t a, int64_t b) {
    // b is held first, so b near the int64 ends cannot overflow the sum itself.
    const int64_t sum = int64_t(a) + std::clamp<int64_t>(b, -(int64_t(1) << 33), int64_t(1) << 33);
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void PlayerData::NowHP(int32_t change) {
    qv::Prefs::Transaction tx;
    nowHP = SaturatingAdd(nowHP, change);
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
    tx.Commit();
}
