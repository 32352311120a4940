/*
 * Checks the table of game sounds from three sides: its indexing and name lookup, the values of
 * chosen rows, and the clip files it refers to. The table is indexed by enum value, so a row's
 * position must equal its id, and lookups by value and by name must lead to the same row. The last
 * test takes the clip names to the content folder and compares each length with the way the sound
 * is played.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Manager/AudioEnum.h"
#include "audio/ClipFile.h"

namespace {

// The 98 rows have the values 0 to 97. The lookup must return the address of the row in the table
// itself, not of a copy.
TEST(AudioEnum, TableIsIndexedByValueWithUniqueNames) {
    const auto& all = AllAudio();
    ASSERT_EQ(all.size(), 98u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const AudioEnum id = static_cast<AudioEnum>(i);
        EXPECT_EQ(static_cast<std::size_t>(all[i].id), i);
        ASSERT_EQ(AudioInfoOf(id), &all[i]);
        // insert reports false for a name already present, which would make the lookup by name
        // ambiguous.
        EXPECT_TRUE(names.insert(all[i].name).second) << "duplicate name " << all[i].name;
        EXPECT_EQ(AudioEnumFromName(all[i].name), id) << all[i].name;
    }
    // 98 is the first value past the end and -1 lies below the start; both must give null instead
    // of reading outside the table.
    EXPECT_EQ(AudioInfoOf(static_cast<AudioEnum>(98)), nullptr);
    EXPECT_EQ(AudioInfoOf(static_cast<AudioEnum>(-1)), nullptr);
    EXPECT_FALSE(AudioEnumFromName("").has_value());
    // Other names consist of this text plus a number, as in row 23, so the lookup must want the
    // whole name and not accept a prefix.
    EXPECT_FALSE(AudioEnumFromName("拉弓音效").has_value());
}

TEST(AudioEnum, RowsMatchTheSoundTable) {
    struct Row {
        int value;
        const char* name;
        const char* clip;
        AudioKind kind;
    };
    // The rows include both ends of runs sharing a clip, such as 27 and 31, then 32 and 35, where
    // a shifted row would show. Names are unique but clips are not: 19 and 20 use the same one.
    const Row rows[] = {
        {0, "背景音乐", "BGM_LOBBY", AudioKind::Music},
        {1, "场景音乐1", "Tolvane", AudioKind::Music},
        {6, "下雨场景音乐", "xiayu", AudioKind::Music},
        {7, "小风", "xiaofeng", AudioKind::Effect},
        {19, "金币入池音效", "dedaojinbi", AudioKind::Effect},
        {20, "获得金币音效", "dedaojinbi", AudioKind::Effect},
        {23, "拉弓音效3", "chixulagong", AudioKind::Loop},
        {27, "中靶音效1", "qingqingde", AudioKind::Effect},
        {31, "中靶音效5", "qingqingde", AudioKind::Effect},
        {32, "中靶音效6", "zhongzhongde", AudioKind::Effect},
        {35, "中靶音效9", "zhongzhongde", AudioKind::Effect},
        {36, "中靶音效10", "shezhongjian", AudioKind::Effect},
        {46, "射中犀牛音效", "xiniu", AudioKind::Effect},
        {56, "挑战模式结算达到奖牌分数", "dejiangpai", AudioKind::Effect},
        {66, "人声_1分", "1", AudioKind::Effect},
        {75, "人声_10分", "10", AudioKind::Effect},
        {80, "人声_15分", "15", AudioKind::Effect},
        {81, "人声_great", "hao1", AudioKind::Effect},
        {91, "人声_draw", "pingjulea", AudioKind::Effect},
        {92, "人声_set1", "", AudioKind::Effect},
        {94, "人声_set3", "", AudioKind::Effect},
        {95, "人声_timeUp", "shijiandaole", AudioKind::Effect},
        {97, "金币雨的特效", "get_reward_coin", AudioKind::Effect},
    };
    for (const Row& row : rows) {
        const AudioInfo* info = AudioInfoOf(static_cast<AudioEnum>(row.value));
        ASSERT_NE(info, nullptr) << row.value;
        // Compares the characters; a plain comparison would compare the pointers.
        EXPECT_STREQ(info->name, row.name) << row.value;
        EXPECT_STREQ(info->clipName, row.clip) << row.value;
        EXPECT_EQ(info->kind, row.kind) << row.value;
    }
    // Only the seven pieces of music and the held bow loop; everything else plays once.
    for (const AudioInfo& info : AllAudio()) {
        const int v = static_cast<int>(info.id);
        // Values 0 to 6 give Music, 23 gives Loop and the rest Effect.
        const AudioKind expected = v <= 6 ? AudioKind::Music : v == 23 ? AudioKind::Loop : AudioKind::Effect;
        EXPECT_EQ(info.kind, expected) << info.name;
        // The three "set" voices are the only ones without a clip.
        EXPECT_EQ(std::string(info.clipName).empty(), v >= 92 && v <= 94) << info.name;
    }
}

// Every clip the table names is in the shipped content and fits how it is played: music loops
// for at least half a minute, effects end within the five seconds their voices live.
TEST(AudioContent, EveryClipExistsAndFitsItsKind) {
    const std::string content = std::string(QUELVAR_SOURCE_DIR) + "/content";
    for (const AudioInfo& info : AllAudio()) {
        // The voices 92 to 94 have no clip, so there is no file to look for.
        if (info.clipName[0] == '\0') continue;
        const std::string path = qv::FindClipFile(content, info.clipName);
        ASSERT_FALSE(path.empty()) << "no file for clip " << info.clipName << " of " << info.name;
        EXPECT_EQ(std::filesystem::path(path).extension(), ".ogg") << path;
        // Receives the reader's reason, so that a failure says what is wrong with the file.
        std::string why;
        const auto length = qv::ReadClipDuration(path, &why);
        ASSERT_TRUE(length.has_value()) << path << ": " << why;
        // These checks don't stop the loop, so one run lists every clip of the wrong length. The
        // lower bound of 0.05 s catches effects that are practically empty.
        if (info.kind == AudioKind::Music) EXPECT_GE(*length, 30.0) << path;
        else EXPECT_TRUE(*length > 0.05 && *length <= 5.0) << path << " lasts " << *length;
    }
}

} // namespace
