#pragma once
// The identifiers of every sound of the game, and what each one plays.
#include <optional>
#include <string_view>
#include <vector>

enum class AudioEnum {
    背景音乐 = 0,  // menu music
    场景音乐1 = 1, // stage music 1
    场景音乐2 = 2,
    场景音乐3 = 3,
    场景音乐4 = 4,
    场景音乐5 = 5,
    下雨场景音乐 = 6, // rain music
    小风 = 7,         // light wind
    大风 = 8,         // strong wind
    按钮音效1 = 9,
    按钮音效2 = 10,
    按钮音效3 = 11, // back
    按钮音效4 = 12,
    按钮音效5 = 13,
    按钮音效6 = 14,
    购买音效 = 15,     // purchase
    匹配过程音效 = 16, // matching in progress
    匹配成功音效 = 17, // match found
    进入游戏音效 = 18, // entering the game
    金币入池音效 = 19, // coins into the pool
    获得金币音效 = 20, // coins received
    拉弓音效1 = 21,    // bow draw
    拉弓音效2 = 22,
    拉弓音效3 = 23, // bow held drawn (loops until stopped)
    射箭音效1 = 24, // shot
    射箭音效2 = 25,
    射箭音效3 = 26,
    中靶音效1 = 27, // target hit 1..10
    中靶音效2 = 28,
    中靶音效3 = 29,
    中靶音效4 = 30,
    中靶音效5 = 31,
    中靶音效6 = 32,
    中靶音效7 = 33,
    中靶音效8 = 34,
    中靶音效9 = 35,
    中靶音效10 = 36,
    射中盘子的音效 = 37, // plate hit
    射中水果的音效 = 38, // fruit hit
    射中木板的音效 = 39, // wooden board hit
    射中酒瓶的音效 = 40, // bottle hit
    射中兔子音效 = 41,   // rabbit hit
    射中鹿音效 = 42,     // deer hit
    射中狮子音效 = 43,   // lion hit
    射中老鹰音效 = 44,   // eagle hit
    射中熊音效 = 45,     // bear hit
    射中犀牛音效 = 46,   // rhinoceros hit
    结算物品1音效 = 47,  // result item 1..3
    结算物品2音效 = 48,
    结算物品3音效 = 49,
    胜利音效 = 50,                 // victory
    失败音效 = 51,                 // defeat
    平局音效 = 52,                 // draw
    铜牌成绩 = 53,                 // bronze result
    银牌成绩 = 54,                 // silver result
    金牌成绩 = 55,                 // gold result
    挑战模式结算达到奖牌分数 = 56, // medal score reached
    关卡结束音效 = 57,             // stage over
    过关成功音效 = 58,             // stage cleared
    过关失败音效 = 59,             // stage failed
    鼓掌音效1 = 60,                // applause 1..4
    鼓掌音效2 = 61,
    鼓掌音效3 = 62,
    鼓掌音效4 = 63,
    升级音效 = 64,         // level up
    提示购买箭支音效 = 65, // prompt to buy arrows
    人声_1分 = 66,         // voice: 1..15 points
    人声_2分 = 67,
    人声_3分 = 68,
    人声_4分 = 69,
    人声_5分 = 70,
    人声_6分 = 71,
    人声_7分 = 72,
    人声_8分 = 73,
    人声_9分 = 74,
    人声_10分 = 75,
    人声_11分 = 76,
    人声_12分 = 77,
    人声_13分 = 78,
    人声_14分 = 79,
    人声_15分 = 80,
    人声_great = 81,
    人声_perfect = 82,
    人声_fantastic = 83,
    人声_wonderful = 84,
    人声_unbelievable = 85,
    人声_win = 86,
    人声_lose = 87,
    人声_ready = 88,
    人声_go = 89,
    人声_finish = 90,
    人声_draw = 91,
    人声_set1 = 92, // the three "set" voices have no clip: they play silence
    人声_set2 = 93,
    人声_set3 = 94,
    人声_timeUp = 95,
    新关卡解锁 = 96,   // new stage unlocked
    金币雨的特效 = 97, // coin shower
};

enum class AudioKind {
    Music,  // loops, replaces the current music, follows the music switch
    Loop,   // loops until stopped, follows the sound switch
    Effect, // plays once, follows the sound switch
};

struct AudioInfo {
    AudioEnum id;
    const char* name;     // the member's name; voices are named after it
    const char* clipName; // "" for the sounds that have no clip
    AudioKind kind;
};

// Every sound in value order (index == value).
const std::vector<AudioInfo>& AllAudio();
// nullptr for a value outside the table.
const AudioInfo* AudioInfoOf(AudioEnum id);
// The member called `name` (exact, UTF-8); nothing for an unknown name.
std::optional<AudioEnum> AudioEnumFromName(std::string_view name);
const char* AudioKindName(AudioKind kind); // "music", "loop", "effect"
