/*
 * Keeps the player's profile in memory and mirrors its changes into the preference store. Awake
 * takes the instance slot and loads: lives data first, then the other keys, and the owned-list
 * migration last. Setters change a field and store its key, and the larger game actions run those
 * same setters inside a Prefs::Transaction that ends in Committed. While a recovery start is set,
 * Update hands it to GetMinDValue about once a second. Refused writes and commits raise the shared
 * saveFailed flag. equipmentCatalogue has to be filled before Awake runs if old ids are to be
 * migrated.
 */
#include "Manager/SaveManager.h"

#include "Manager/ConfigureManager.h"
#include "Manager/UIManager.h"
#include "core/Log.h"
#include "core/StateDump.h"
#include "core/Strings.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "scene/Node.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

QV_REGISTER_COMPONENT(SaveManager);

// Taken in Awake and released in OnDestroy only by the instance that holds it, so a rejected
// second instance cannot clear it.
SaveManager* SaveManager::_inst = nullptr;
std::vector<EquipmentDataPrefab> SaveManager::equipmentCatalogue;
// Raised by StoreInt, StoreText and Committed and not lowered in this file, so one refusal marks
// the whole run.
bool SaveManager::saveFailed = false;

namespace {

// Also compared as text by MigrateUnlockList. The id list in LoadData's fallback has to stay in
// step with it.
const char* const kStartingUnlockText = "1_1001_2001";

// The whole piece must be consumed: "12x" stops at the x and gives nullopt. So does "3000000000",
// which from_chars reports as out of range for int32_t.
std::optional<int32_t> ParseInt(std::string_view s) {
    int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Every "_"-separated piece as an integer; nullopt when any piece is not one (an empty text
// is one empty piece, so it fails too).
std::optional<std::vector<int32_t>> SplitInts(const std::string& text) {
    std::vector<int32_t> out;
    for (std::string_view piece : qv::Split(text, '_')) {
        std::optional<int32_t> v = ParseInt(piece);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Without a ConfigureManager the cap is 0, so the load takes a stored count of 0 or more as full
// lives and drops the recovery start.
int BasicHP() { return ConfigureManager::_inst ? ConfigureManager::_inst->Basic_HP : 0; }

// Pads to at least two digits and does not cut longer numbers: 5 gives "05" and 125 gives "125".
// The buffer holds the longest 64-bit value, 20 characters, and its terminator.
std::string TwoDigits(int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// The stored start has no fraction of a second, so dropping it here keeps the date in memory equal
// to what a later load would parse.
qv::DateTime WholeSeconds(qv::DateTime t) {
    t.millisecond = 0;
    return t;
}

// Only logs. The caller puts the fallback named in instead into effect itself.
void WarnBadText(const char* key, const std::string& text, const std::string& instead) {
    qv::LogWarning(std::string("profile: stored \"") + key + "\" text \"" + text + "\" cannot be read; " + instead);
}

} // namespace

// --- lifecycle ---

void SaveManager::Awake() {
    // Returning here skips the load and the dump section, so both stay with the first instance.
    if (_inst && _inst != this) {
        qv::LogError("SaveManager: a second live instance on node \"" + node()->name +
                     "\"; the first one keeps the profile");
        return;
    }
    _inst = this;
    if (!ConfigureManager::_inst) qv::LogError("SaveManager: no ConfigureManager is live; the lives cap reads as 0");
    // Set before the load, because MigrateUnlockList compares the stored "SaveID" with it.
    NowSaveID = 1;
    LoadData();
    // The callback captures this, so it must not outlive the object; OnDestroy replaces it.
    qv::SetDumpSection("profile", [this] { return Dump(); });
}

void SaveManager::OnDestroy() {
    if (_inst != this) return;
    _inst = nullptr;
    // Replaces the callback that captured this, so a later dump does not call into a destroyed
    // object.
    qv::SetDumpSection("profile", {});
}

void SaveManager::Update() {
    // The wipe is checked before the lives clock, so a wipe and a recovery in one frame write
    // the recovered lives into the emptied store.
    if (ConfigureManager::debugEnabled && qv::Input::GetKeyDown("F8")) DebugWipe();

    // An empty start text is the sign that no recovery runs, so the count-down is blanked as well.
    if (playerData.StrHPRecoveTime.empty()) {
        StrTimeDValue.clear();
        return;
    }
    // The wall clock is read about once a second, not every frame.
    checkTime += qv::Time::deltaTime();
    if (checkTime >= 1.0f) {
        // The fraction beyond one second is dropped. That does not shift the recovery, because
        // this counter only paces the checks and the elapsed time comes from the wall clock.
        checkTime = 0;
        GetMinDValue(playerData.DateTimeHPRecoveTime, qv::platform::LocalNow());
    }
}

// --- load ---

void SaveManager::LoadData() {
    namespace P = qv::Prefs;
    // Starts from a fresh profile so that a repeated load cannot keep missions from an earlier
    // one; the loop below only adds to the map.
    playerData = PlayerData{};
    PlayerData& d = playerData;

    // Lives first: the catch-up below needs them, the start of the running period and the face.
    d.nowHP = P::GetInt("NowHP", BasicHP());
    d.StrHPRecoveTime = P::GetString("HPRecoveTime", "");
    // Only the copy in memory is cleared here; the stored text stays and meets the same test at
    // the next load.
    if (d.nowHP >= BasicHP()) d.StrHPRecoveTime.clear(); // a start left over at full lives means nothing
    // Must come before GetMinDValue, which works from the parsed date and not from the text.
    LoadRecoveryStart();
    d.Face = P::GetInt("Face", 1);
    // Credits the lives that fell due while the game was not running and sets the first count-down
    // without waiting for Update.
    GetMinDValue(d.DateTimeHPRecoveTime, qv::platform::LocalNow());

    d.PlayerName = P::GetString("PlayerName", "PlayerName");
    d.PlayerMoney = P::GetInt("PlayerMoney", 2000);
    d.PlayerDiamond = P::GetInt("PlayerDiamond", 0);
    d.NowChooseBow = P::GetInt("NowChooseBow", 1);
    d.NowChooseArrow = P::GetInt("NowChooseArrow", 1001);
    d.NowChooseAim = P::GetInt("NowChooseAim", 2001);

    std::string unlockText = P::GetString("UnlockBowList", kStartingUnlockText);
    if (std::optional<std::vector<int32_t>> ids = SplitInts(unlockText)) {
        d.UnlockEquipmentList = std::move(*ids);
    } else {
        WarnBadText("UnlockBowList", unlockText,
                    std::string("the starting equipment ") + kStartingUnlockText + " is owned");
        // Only memory gets the starting list. The unreadable text stays in the store until the
        // next write of "UnlockBowList".
        d.UnlockEquipmentList = {1, 1001, 2001};
        unlockText = kStartingUnlockText; // so the migration does not read it either
    }

    const std::string missionText = P::GetString("ChallengeMissionData", "");
    if (!missionText.empty()) {
        std::optional<std::vector<int32_t>> stars = SplitInts(missionText);
        const bool good =
            stars && std::all_of(stars->begin(), stars->end(), [](int32_t s) { return s >= 1 && s <= 3; });
        if (good) {
            // The position in the text is the mission number: "3_2" gives mission 1 three stars
            // and mission 2 two.
            for (size_t i = 0; i < stars->size(); ++i) d.ChallengeMissionData[int32_t(i + 1)] = (*stars)[i];
        } else {
            // All or nothing: a partial map could leave a gap, and the missions must stay 1..count.
            WarnBadText("ChallengeMissionData", missionText, "no mission counts as passed");
        }
    }

    IsPassTutorial = P::GetString("IsPassTutorial", "false") == "true";
    Setting_Music = P::GetString("Setting_Music", "true") == "true";
    Setting_Sound = P::GetString("Setting_Sound", "true") == "true";

    qv::LogInfo("原始unlockBoxList:" + unlockText);
    // Runs last because it may replace the UnlockEquipmentList filled above.
    MigrateUnlockList(unlockText);
}

// Turns the start text into the date the lives clock uses. An empty text leaves the date as it is,
// and an unreadable one resets the text, the date and the store together.
void SaveManager::LoadRecoveryStart() {
    PlayerData& d = playerData;
    if (d.StrHPRecoveTime.empty()) return;
    if (std::optional<qv::DateTime> t = qv::DateTime::Parse(d.StrHPRecoveTime)) {
        d.DateTimeHPRecoveTime = *t;
        return;
    }
    // Without a readable start the lives below the cap would never recover (at 0 lives no stage
    // can be started to restart the clock), so a new period starts now.
    const qv::DateTime now = WholeSeconds(qv::platform::LocalNow());
    WarnBadText("HPRecoveTime", d.StrHPRecoveTime, "the recovery period restarts at " + now.Format());
    d.DateTimeHPRecoveTime = now;
    d.StrHPRecoveTime = now.Format();
    // Stored at once; otherwise the next start would meet the same unreadable text and restart the
    // period again.
    StoreText("HPRecoveTime", d.StrHPRecoveTime);
}

// Profiles saved under the old catalogue numbering own old ids; each is replaced by the id of
// the first catalogue entry that names it as its equipmentOldID. Runs once ("SaveID").
void SaveManager::MigrateUnlockList(const std::string& unlockText) {
    // An absent "SaveID" reads as 0, which differs from the NowSaveID of 1, so a profile without
    // the key goes on to the migration unless it holds just the starting list.
    if (qv::Prefs::GetInt("SaveID", 0) == NowSaveID || unlockText == kStartingUnlockText) return;
    if (equipmentCatalogue.empty()) {
        qv::LogWarning("profile: no equipment catalogue to migrate the owned list \"" + unlockText +
                       "\" with; it is left as stored until a start that has one");
        return;
    }
    // LoadData has already swapped unreadable text for the starting list, so text coming from
    // there parses here and the empty fallback is only a guard.
    const std::vector<int32_t> stored = SplitInts(unlockText).value_or(std::vector<int32_t>{});
    std::vector<int32_t> rebuilt;
    for (int32_t id : stored) {
        auto it = std::find_if(equipmentCatalogue.begin(), equipmentCatalogue.end(),
                               [id](const EquipmentDataPrefab& e) { return e.equipmentOldID == id; });
        // With an entry whose equipmentOldID is 7 and equipmentID is 1003, a stored 7 becomes
        // 1003. An id without a match, or whose match has equipmentID 0, is kept, so the list
        // keeps its length and order.
        if (it != equipmentCatalogue.end() && it->equipmentID != 0) id = it->equipmentID;
        rebuilt.push_back(id);
    }
    playerData.UnlockEquipmentList = rebuilt;
    StoreText("UnlockBowList", JoinIds(rebuilt));
    // Marks the migration as done, so the next load returns at the first test.
    StoreInt("SaveID", NowSaveID);
}

// --- setters ---

bool SaveManager::StoreInt(const std::string& key, int32_t value) {
    const bool ok = qv::Prefs::SetInt(key, value);
    // Or-ed in, so a later write that succeeds does not hide an earlier refusal.
    saveFailed |= !ok;
    if (!ok) qv::LogError("profile: \"" + key + "\" was not saved; the game goes on with the value in memory");
    return ok;
}

bool SaveManager::StoreText(const std::string& key, const std::string& value) {
    const bool ok = qv::Prefs::SetString(key, value);
    saveFailed |= !ok;
    if (!ok) qv::LogError("profile: \"" + key + "\" was not saved; the game goes on with the value in memory");
    return ok;
}

// The reverse of SplitInts for a list with at least one id. An empty list gives an empty text,
// which SplitInts rejects on the next load.
std::string SaveManager::JoinIds(const std::vector<int32_t>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += '_';
        out += std::to_string(ids[i]);
    }
    return out;
}

void SaveManager::SetPlayerFace(int32_t face) {
    playerData.Face = face;
    StoreInt("Face", face);
}

void SaveManager::SetSetting_Music(bool on_off) {
    Setting_Music = on_off;
    StoreText("Setting_Music", on_off ? "true" : "false");
}

void SaveManager::SetSetting_Sound(bool on_off) {
    Setting_Sound = on_off;
    StoreText("Setting_Sound", on_off ? "true" : "false");
}

void SaveManager::SetPlayerName(const std::string& _name) {
    StoreText("PlayerName", _name);
    playerData.PlayerName = _name;
}

void SaveManager::SetPlayerMoney(int32_t _money) {
    StoreInt("PlayerMoney", _money);
    // The comparison needs the old total, so the field is assigned after it. Going from 100 to 150
    // plays the effect; spending, or setting the same total, does not.
    if (_money > playerData.PlayerMoney && UIManager::_inst) UIManager::_inst->ShowEffCoin();
    playerData.PlayerMoney = _money;
}

void SaveManager::SetPlayerDiamond(int32_t _diamond) {
    StoreInt("PlayerDiamond", _diamond);
    playerData.PlayerDiamond = _diamond;
}

// Shared by the three setters below. The field is the playerData member that belongs to key,
// passed by reference, so the two must be paired correctly by the caller.
void SaveManager::SetChosen(const char* key, int32_t id, int32_t& field) {
    // Read back what the store now holds; a refused write keeps the choice in memory anyway.
    field = StoreInt(key, id) ? qv::Prefs::GetInt(key, id) : id;
}

void SaveManager::SetPlayerNowChooseBow(int32_t nowChooseBox) {
    SetChosen("NowChooseBow", nowChooseBox, playerData.NowChooseBow);
}
void SaveManager::SetPlayerNowChooseArrow(int32_t nowChooseBox) {
    SetChosen("NowChooseArrow", nowChooseBox, playerData.NowChooseArrow);
}
void SaveManager::SetPlayerNowChooseAim(int32_t nowChooseBox) {
    SetChosen("NowChooseAim", nowChooseBox, playerData.NowChooseAim);
}

void SaveManager::UnlockEquipment(int32_t newBoxNumber) {
    std::vector<int32_t>& owned = playerData.UnlockEquipmentList;
    if (std::find(owned.begin(), owned.end(), newBoxNumber) != owned.end()) return;
    owned.push_back(newBoxNumber);
    // The store holds the list as one text, so adding one id rewrites all of it: 1002 added to the
    // starting items stores "1_1001_2001_1002".
    StoreText("UnlockBowList", JoinIds(owned));
}

// The delta is 64-bit, so a negated price or a large reward arrives whole and is limited only when
// it is added to the balance.
void SaveManager::AddPlayerMoney(int64_t delta) { SetPlayerMoney(SaturatingAdd(playerData.PlayerMoney, delta)); }
void SaveManager::AddPlayerDiamond(int64_t delta) { SetPlayerDiamond(SaturatingAdd(playerData.PlayerDiamond, delta)); }

namespace {
// Commits tx; a refused commit is remembered for the player and the headless exit code.
bool Committed(qv::Prefs::Transaction& tx, const char* action) {
    // Nothing in memory is rolled back here. A caller that needs the old state keeps its own copy,
    // as Purchase does.
    if (tx.Commit()) return true;
    SaveManager::saveFailed = true;
    qv::LogError(std::string("profile: ") + action + " was not saved");
    return false;
}
} // namespace

bool SaveManager::WinMission(int32_t mission, int32_t stars, int64_t coins, bool lifeSpent) {
    // Opened before the setters run, so that their writes belong to it and are saved together by
    // the commit.
    qv::Prefs::Transaction tx;
    // A stage started directly spent no life through the map: it gives one only up to the cap.
    if (lifeSpent || playerData.nowHP < BasicHP()) playerData.NowHP(1);
    ChallengeMissionDataChange(mission, stars);
    AddPlayerMoney(coins);
    return Committed(tx, "the won mission");
}

bool SaveManager::Purchase(int32_t id, EquipmentType type, int64_t price, bool diamonds) {
    std::vector<int32_t>& owned = playerData.UnlockEquipmentList;
    const int32_t balance = diamonds ? playerData.PlayerDiamond : playerData.PlayerMoney;
    // A negative price is refused because subtracting it would add to the balance. Passing the
    // balance test also means that the price fits in 32 bits.
    if (price < 0 || balance < price || std::find(owned.begin(), owned.end(), id) != owned.end()) {
        qv::LogWarning("profile: purchase of item " + std::to_string(id) + " refused; nothing charged");
        return false;
    }
    // Copied before the first setter, because UnlockEquipment and the setters after it change the
    // memory at once, before it is known whether the store accepts the commit.
    const PlayerData before = playerData;
    qv::Prefs::Transaction tx;
    UnlockEquipment(id);
    // The bought item is also put to use, each type in its own choice field.
    switch (type) {
    case EquipmentType::弓: SetPlayerNowChooseBow(id); break;
    case EquipmentType::箭: SetPlayerNowChooseArrow(id); break;
    case EquipmentType::瞄准镜: SetPlayerNowChooseAim(id); break;
    }
    // The price goes in as a negative delta: a balance of 2000 and a price of 500 leave 1500.
    if (diamonds) AddPlayerDiamond(-price);
    else AddPlayerMoney(-price);
    if (Committed(tx, "the purchase")) return true;
    playerData = before; // neither charged nor granted
    return false;
}

bool SaveManager::DailyGiftReady() const {
    // Dates are stored as yyyy-MM-dd, which order as text; a day earlier than the stored one (a
    // clock set back) is not a new day.
    const std::string today = qv::platform::LocalNow().Format().substr(0, 10);
    // The first ten characters of "2024-05-09 18:30:00" are "2024-05-09". Month and day are padded
    // with zeros, so this sorts before "2024-05-10" and a plain text comparison is enough.
    return today > qv::Prefs::GetString(kDailyGiftDateKey);
}

bool SaveManager::GiveDailyGift(int32_t coins) {
    // Checked again here, so a caller that did not ask DailyGiftReady first still cannot pay twice
    // on one day.
    if (!DailyGiftReady()) return false;
    qv::Prefs::Transaction tx;
    StoreText(kDailyGiftDateKey, qv::platform::LocalNow().Format().substr(0, 10));
    AddPlayerMoney(coins);
    return Committed(tx, "the daily gift");
}

// Fills the map directly, because ChallengeMissionDataChange would rebuild and store the whole
// text for each mission. A count of 3 stores "3_3_3".
bool SaveManager::UnlockAllMissions(int32_t count) {
    qv::Prefs::Transaction tx;
    std::string text;
    for (int32_t m = 1; m <= count; ++m) {
        playerData.ChallengeMissionData[m] = 3;
        text += m > 1 ? "_3" : "3";
    }
    StoreText("ChallengeMissionData", text);
    return Committed(tx, "unlocking every mission");
}

bool SaveManager::PassTutorial() {
    qv::Prefs::Transaction tx;
    int64_t reward = 0;
    const ConfigureManager* c = ConfigureManager::_inst;
    // The finite test comes before the conversion, because casting NaN or infinity to an integer
    // is undefined.
    if (c && !c->StageCoinList.empty() && std::isfinite(c->StageCoinList[0].z)) {
        // The fraction is dropped, so 150.7 pays 150, and the clamp keeps the value in range
        // before the cast. It works in double because float cannot hold INT32_MAX exactly.
        reward = int64_t(std::clamp<double>(std::trunc(double(c->StageCoinList[0].z)), INT32_MIN, INT32_MAX));
    } else {
        // The method goes on with a reward of 0, so the tutorial still counts as passed.
        qv::LogError("SaveManager: no coin table entry for stage 1; the tutorial pays no coins");
    }
    SetPlayerMoney(SaturatingAdd(playerData.PlayerMoney, reward));
    IsPassTutorial = true;
    StoreText("IsPassTutorial", "true");
    // Accepted even on an empty profile, where the next mission that may be recorded is count + 1
    // = 1.
    ChallengeMissionDataChange(1, 3);
    return Committed(tx, "the tutorial reward");
}

void SaveManager::ChallengeMissionDataChange(int32_t mission_id, int32_t star) {
    qv::LogInfo("新存档写入：mission_id:" + std::to_string(mission_id) + "star:" + std::to_string(star));
    std::map<int32_t, int32_t>& map = playerData.ChallengeMissionData;
    const int64_t count = int64_t(map.size());
    // The map holds missions 1 to count without gaps. With four recorded, missions 1 to 5 are
    // accepted and 6 is refused.
    if (mission_id < 1 || mission_id > count + 1 || star < 1 || star > 3) {
        qv::LogError("profile: mission " + std::to_string(mission_id) + " with " + std::to_string(star) +
                     " stars not recorded: missions 1.." + std::to_string(count + 1) + " with 1..3 stars can be");
        return;
    }
    auto it = map.find(mission_id);
    if (it == map.end()) map.emplace(mission_id, star);
    else if (it->second < star) it->second = star;

    std::string text;
    // Walks the numbers upwards because LoadData reads the mission from the position: stars 3, 2
    // and 1 for missions 1 to 3 give "3_2_1".
    for (int32_t k = 1; k <= int32_t(map.size()); ++k) {
        auto m = map.find(k);
        if (m == map.end()) {
            qv::LogInfo("无数据：" + std::to_string(k));
            continue;
        }
        if (!text.empty()) text += '_';
        text += std::to_string(m->second);
    }
    qv::LogInfo("新存档数据：" + text);
    StoreText("ChallengeMissionData", text);
}

// --- lives clock ---

void SaveManager::GetMinDValue(const qv::DateTime& oldTime, const qv::DateTime& newTime) {
    if (oldTime.year == 1) return; // no recovery runs
    // The distance is absolute, so elapsed is never negative whichever time is later.
    const double diff = std::fabs(qv::DateTime::DiffSeconds(oldTime, newTime));
    // A start so far off that the seconds do not fit counts as every life due.
    const int64_t elapsed = std::isfinite(diff) && diff < 9e18 ? int64_t(diff) : INT64_MAX;
    // Zero means the two times are less than a second apart, since the cast drops the fraction.
    // The count-down stays blank until the next check.
    if (elapsed <= 0) {
        StrTimeDValue.clear();
        return;
    }
    // HP_Recover_Time is in minutes and everything below counts in seconds.
    const int64_t period = int64_t(ConfigureManager::_inst ? ConfigureManager::_inst->HP_Recover_Time : 0) * 60;
    // A cap of 5 with 2 lives gives 3. The floor of 1 keeps the number positive when the lives are
    // already at the cap.
    const int64_t missing = std::max<int64_t>(1, int64_t(BasicHP()) - playerData.nowHP);
    // A period of 0 or less cannot be divided by, so it counts as every missing life being due.
    const int64_t due = period > 0 ? elapsed / period : missing;
    if (due == 0) {
        // With a period of 300 seconds and 130 elapsed, 170 remain and the text is "02:50".
        const int64_t remaining = period - elapsed;
        StrTimeDValue = TwoDigits(remaining / 60) + ":" + TwoDigits(remaining % 60);
        return;
    }
    // Groups the new life count and the new start, so a stored life cannot be separated from the
    // time it used up.
    qv::Prefs::Transaction tx;
    // The diagnostic once per recovered life, but not millions of times for an absurd profile.
    for (int64_t i = 0; i < std::min<int64_t>({due, missing, 100}); ++i) qv::LogInfo("差值满足回复一点体力");
    if (due >= missing) {
        playerData.NowHP(int32_t(missing)); // the setter stops the recovery at the cap
        StrTimeDValue.clear();
    } else {
        playerData.NowHP(int32_t(due));
        // The time beyond the whole periods is carried into the next one.
        playerData.DateTimeHPRecoveTime = playerData.DateTimeHPRecoveTime.AddSeconds(double(due * period));
        playerData.StrHPRecoveTime = playerData.DateTimeHPRecoveTime.Format();
        StoreText("HPRecoveTime", playerData.StrHPRecoveTime);
        // With a period of 300, 700 elapsed and 3 lives missing, 2 are due, the start moves on by
        // 600 seconds, and 300 - 100 = 200 remain, shown as "03:20".
        const int64_t remaining = period - (elapsed - due * period);
        StrTimeDValue = TwoDigits(remaining / 60) + ":" + TwoDigits(remaining % 60);
    }
    // The result is not needed: Committed has already logged a refusal and raised saveFailed.
    Committed(tx, "the recovered lives");
}

// --- debug and dump ---

void SaveManager::DebugWipe() {
    qv::LogWarning("debug: F8 deleted every key of the preference store; the profile in memory stays");
    // The setters keep working afterwards and each writes only its own key, so keys not written
    // again before the next start load their defaults.
    qv::Prefs::DeleteAll();
}

nlohmann::json SaveManager::Dump() const {
    const PlayerData& d = playerData;
    nlohmann::json missions = nlohmann::json::object();
    // JSON object keys are strings, so the mission number is converted.
    for (auto [mission, stars] : d.ChallengeMissionData) missions[std::to_string(mission)] = stars;
    // nlohmann::json turns a braced list of pairs that each begin with a string into an object,
    // not an array, so every entry here has to keep that shape.
    return {
        {"PlayerName", d.PlayerName},           {"PlayerMoney", d.PlayerMoney},
        {"PlayerDiamond", d.PlayerDiamond},     {"Face", d.Face},
        {"NowChooseBow", d.NowChooseBow},       {"NowChooseArrow", d.NowChooseArrow},
        {"NowChooseAim", d.NowChooseAim},       {"UnlockEquipmentList", d.UnlockEquipmentList},
        {"ChallengeMissionData", missions},     {"nowHP", d.nowHP},
        {"StrHPRecoveTime", d.StrHPRecoveTime}, {"DateTimeHPRecoveTime", d.DateTimeHPRecoveTime.Format()},
        {"IsPassTutorial", IsPassTutorial},     {"Setting_Music", Setting_Music},
        {"Setting_Sound", Setting_Sound},       {"StrTimeDValue", StrTimeDValue},
    };
}
