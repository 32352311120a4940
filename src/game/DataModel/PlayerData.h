#pragma once
// The player's profile: currencies, owned and chosen equipment, best stars per mission and the
// lives with their recovery clock. SaveManager owns the one instance and writes every change to
// the preference store at once; the lives change only through NowHP(change).
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The one sum for coins, diamonds and lives: clamped to the int32 range, so no reward, doubling
// or debug switch can wrap a balance negative.
int32_t SaturatingAdd(int32_t a, int64_t b);

class PlayerData {
public:
    std::string PlayerName;
    int32_t PlayerMoney = 0;
    int32_t PlayerDiamond = 0;
    int32_t Face = 0;         // number of the chosen avatar picture
    int32_t NowChooseBow = 0; // equipment ids of the items in use
    int32_t NowChooseArrow = 0;
    int32_t NowChooseAim = 0;
    std::vector<int32_t> UnlockEquipmentList;        // owned ids, in the order acquired
    std::map<int32_t, int32_t> ChallengeMissionData; // mission -> best stars; keys are always 1..count
    int32_t nowHP = 0;
    std::string StrHPRecoveTime;       // start of the running recovery as stored; empty: none runs
    qv::DateTime DateTimeHPRecoveTime; // the same instant; zero when none runs

    int32_t NowHP() const { return nowHP; }
    // Adds change to the lives (-1 spends one, +1 gives one; no clamping at either end) and
    // writes "NowHP". Reaching the cap stops the recovery; falling below it starts one now
    // unless one already runs. "HPRecoveTime" is written on every call, with "NowHP" in one
    // transaction.
    void NowHP(int32_t change);
};
