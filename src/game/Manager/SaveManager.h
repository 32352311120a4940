#pragma once
// The profile store: owns the one PlayerData, rebuilds it from the preference store on creation,
// and writes each change under its own key at once (there is no whole-profile save). Also runs
// the lives recovery clock and the debug wipe (F8, only with --debug).
//
// Stored keys (integer or text; default when absent):
//   "NowHP" int Basic_HP, "HPRecoveTime" text "" ("yyyy-MM-dd HH:mm:ss"), "Face" int 1,
//   "PlayerName" text "PlayerName", "PlayerMoney" int 2000, "PlayerDiamond" int 0,
//   "NowChooseBow" int 1, "NowChooseArrow" int 1001, "NowChooseAim" int 2001,
//   "UnlockBowList" text "1_1001_2001" (ids joined by "_"),
//   "ChallengeMissionData" text "" (best stars of missions 1, 2, 3 ... joined by "_"),
//   "IsPassTutorial" "false", "Setting_Music" "true", "Setting_Sound" "true" (exactly "true" is true),
//   "SaveID" int 0 (save-format version; written by the owned-list migration only).
#include "Data/EquipmentDataPrefab.h"
#include "DataModel/PlayerData.h"
#include "scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class SaveManager : public qv::Component {
    QV_COMPONENT(SaveManager)
public:
    static SaveManager* _inst; // the live instance from scene-start until destroyed

    // The equipment catalogue in catalogue order, walked by the owned-list migration. Whoever
    // creates the SaveManager sets it first (the load runs inside the creation); while it is
    // empty the migration is put off to a later start rather than marked done.
    static std::vector<EquipmentDataPrefab> equipmentCatalogue;

    PlayerData playerData;
    bool IsPassTutorial = false;
    bool Setting_Music = false;
    bool Setting_Sound = false;
    int32_t NowSaveID = 1; // save-format version of this build

    void Awake() override;  // fills _inst and loads the profile
    void Update() override; // the debug wipe, then the once-a-second lives check
    void OnDestroy() override;

    void LoadData();

    // Setters take new totals and write their key at once.
    void SetPlayerFace(int32_t face);
    void SetSetting_Music(bool on_off);
    void SetSetting_Sound(bool on_off);
    void SetPlayerName(const std::string& _name);
    void SetPlayerMoney(int32_t _money); // plays the coin effect when the total grows
    void SetPlayerDiamond(int32_t _diamond);
    void SetPlayerNowChooseBow(int32_t nowChooseBox);
    void SetPlayerNowChooseArrow(int32_t nowChooseBox);
    void SetPlayerNowChooseAim(int32_t nowChooseBox);
    void UnlockEquipment(int32_t newBoxNumber); // an id already owned writes nothing
    bool PassTutorial();                        // stage 1's three-star coins, the flag, mission 1 at 3 stars
    // Keeps the best star count and rewrites the whole mission text (also when nothing changed).
    // Refused with an error (nothing written) for a mission outside 1..count+1, which would leave
    // a gap in the map, or a star count outside 1..3.
    void ChallengeMissionDataChange(int32_t mission_id, int32_t star);

    // Adds to a balance through SaturatingAdd (negative spends), writing the key at once.
    void AddPlayerMoney(int64_t delta);
    void AddPlayerDiamond(int64_t delta);

    // Whole game actions, each one transaction of the preference store: after a crash at any
    // instant either all of its keys are stored or none. False when nothing was saved.
    // A won stage: the spent life back (for a stage not started from the map, only up to the
    // cap), the mission's best stars, the coins.
    bool WinMission(int32_t mission, int32_t stars, int64_t coins, bool lifeSpent = true);
    // Charge, own and use one item. Refused (nothing charged or written) when the item is owned
    // already, the price is negative or the balance too small; a store that refuses the writes
    // leaves the profile in memory as it was before.
    bool Purchase(int32_t id, EquipmentType type, int64_t price, bool diamonds);
    // The daily gift: once per calendar day; a clock set back to an earlier day gives nothing.
    bool DailyGiftReady() const;
    bool GiveDailyGift(int32_t coins);
    static constexpr const char* kDailyGiftDateKey = "NewDayGiftDate";
    // Every mission up to count at three stars, as one write (the debug unlock).
    bool UnlockAllMissions(int32_t count);
    // True once any write of the profile was refused this run (the player is told; headless
    // runs exit non-zero).
    static bool saveFailed;

    // One step of the lives clock: recovers every period that has run out since oldTime (the
    // running start) by newTime, carrying the rest into the next period, and sets the count-down.
    // Arithmetic over any stored start (year 2, far future), and one transaction.
    void GetMinDValue(const qv::DateTime& oldTime, const qv::DateTime& newTime);
    const std::string& GetStrTimeDValue() const { return StrTimeDValue; } // "mm:ss" left, or empty

    // Deletes every key of the preference store; the profile in memory stays as it is.
    void DebugWipe();

    // The profile as the headless dump shows it.
    nlohmann::json Dump() const;

    // Preference writes of the profile: a write the store refuses is logged as an error naming
    // the key, and the game goes on with the value in memory.
    static bool StoreInt(const std::string& key, int32_t value);
    static bool StoreText(const std::string& key, const std::string& value);
    static std::string JoinIds(const std::vector<int32_t>& ids); // "1_1001_2001"

private:
    void LoadRecoveryStart();
    void MigrateUnlockList(const std::string& unlockText);
    void SetChosen(const char* key, int32_t id, int32_t& field);

    std::string StrTimeDValue;
    float checkTime = 0;
};
