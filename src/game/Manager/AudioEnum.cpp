/*
 * Holds the table that gives each sound identifier its name, clip and kind, and answers lookups on
 * it. Lookup by identifier uses the enum value as an index, so a new sound needs its row at the
 * position equal to its value. Lookup by name goes through a map built once from the same table,
 * so both ways lead to the same rows.
 */
#include "Manager/AudioEnum.h"

#include <unordered_map>

namespace {

// Builds id and name from one token, so the two cannot drift apart: A(小风, "xiaofeng", Effect)
// gives AudioEnum::小风, the name "小风", the clip "xiaofeng" and AudioKind::Effect. The short macro
// name is undefined again right after the table.
#define A(member, clip, kind)                                                                                          \
    AudioInfo { AudioEnum::member, #member, clip, AudioKind::kind }

// In value order: AudioInfoOf indexes by value.
const std::vector<AudioInfo> kAudio = {
    A(背景音乐, "BGM_LOBBY", Music),
    A(场景音乐1, "Tolvane", Music),
    A(场景音乐2, "xuedi", Music),
    A(场景音乐3, "xiaxue", Music),
    A(场景音乐4, "yewan", Music),
    A(场景音乐5, "lundun", Music),
    A(下雨场景音乐, "xiayu", Music),
    A(小风, "xiaofeng", Effect),
    A(大风, "dafeng", Effect),
    A(按钮音效1, "anniu", Effect),
    A(按钮音效2, "anniu2", Effect),
    A(按钮音效3, "fanhui", Effect),
    A(按钮音效4, "zhuangbeigong", Effect),
    A(按钮音效5, "zhuangbeijian", Effect),
    A(按钮音效6, "keraosihaier", Effect),
    A(购买音效, "goumai", Effect),
    A(匹配过程音效, "xunzhao", Effect),
    A(匹配成功音效, "zhaowanle", Effect),
    A(进入游戏音效, "jinru", Effect),
    A(金币入池音效, "dedaojinbi", Effect),
    A(获得金币音效, "dedaojinbi", Effect),
    A(拉弓音效1, "lagong", Effect),
    A(拉弓音效2, "lamangong", Effect),
    A(拉弓音效3, "chixulagong", Loop),
    A(射箭音效1, "shejian", Effect),
    A(射箭音效2, "manshe1", Effect),
    A(射箭音效3, "manshe2", Effect),
    A(中靶音效1, "qingqingde", Effect),
    A(中靶音效2, "qingqingde", Effect),
    A(中靶音效3, "qingqingde", Effect),
    A(中靶音效4, "qingqingde", Effect),
    A(中靶音效5, "qingqingde", Effect),
    A(中靶音效6, "zhongzhongde", Effect),
    A(中靶音效7, "zhongzhongde", Effect),
    A(中靶音效8, "zhongzhongde", Effect),
    A(中靶音效9, "zhongzhongde", Effect),
    A(中靶音效10, "shezhongjian", Effect),
    A(射中盘子的音效, "shepanzi", Effect),
    A(射中水果的音效, "sheshuiguo", Effect),
    A(射中木板的音效, "shemuban", Effect),
    A(射中酒瓶的音效, "shejiuping", Effect),
    A(射中兔子音效, "tuzi", Effect),
    A(射中鹿音效, "lu", Effect),
    A(射中狮子音效, "shizi", Effect),
    A(射中老鹰音效, "laoying", Effect),
    A(射中熊音效, "shexiong", Effect),
    A(射中犀牛音效, "xiniu", Effect),
    A(结算物品1音效, "tongpai", Effect),
    A(结算物品2音效, "yinpai", Effect),
    A(结算物品3音效, "jinpai", Effect),
    A(胜利音效, "yingle", Effect),
    A(失败音效, "shule", Effect),
    A(平局音效, "pingju", Effect),
    A(铜牌成绩, "detongpai", Effect),
    A(银牌成绩, "deyinpai", Effect),
    A(金牌成绩, "dejinpai", Effect),
    A(挑战模式结算达到奖牌分数, "dejiangpai", Effect),
    A(关卡结束音效, "tiaozhanwanle", Effect),
    A(过关成功音效, "chenggongguoguan", Effect),
    A(过关失败音效, "guoguanshibai", Effect),
    A(鼓掌音效1, "gudazhang", Effect),
    A(鼓掌音效2, "guzhongzhang", Effect),
    A(鼓掌音效3, "guzhongdengzhang", Effect),
    A(鼓掌音效4, "guxiaozhang", Effect),
    A(升级音效, "shengji", Effect),
    A(提示购买箭支音效, "maijian", Effect),
    A(人声_1分, "1", Effect),
    A(人声_2分, "2", Effect),
    A(人声_3分, "3", Effect),
    A(人声_4分, "4", Effect),
    A(人声_5分, "5", Effect),
    A(人声_6分, "6", Effect),
    A(人声_7分, "7", Effect),
    A(人声_8分, "8", Effect),
    A(人声_9分, "9", Effect),
    A(人声_10分, "10", Effect),
    A(人声_11分, "11", Effect),
    A(人声_12分, "12", Effect),
    A(人声_13分, "13", Effect),
    A(人声_14分, "14", Effect),
    A(人声_15分, "15", Effect),
    A(人声_great, "hao1", Effect),
    A(人声_perfect, "hao2", Effect),
    A(人声_fantastic, "hao3", Effect),
    A(人声_wonderful, "hao4", Effect),
    A(人声_unbelievable, "hao5", Effect),
    A(人声_win, "niyinglea", Effect),
    A(人声_lose, "nishuleya", Effect),
    A(人声_ready, "zhunbeia", Effect),
    A(人声_go, "kaishi", Effect),
    A(人声_finish, "bisaiwan", Effect),
    A(人声_draw, "pingjulea", Effect),
    A(人声_set1, "", Effect),
    A(人声_set2, "", Effect),
    A(人声_set3, "", Effect),
    A(人声_timeUp, "shijiandaole", Effect),
    A(新关卡解锁, "jiesuoguanqia", Effect),
    A(金币雨的特效, "get_reward_coin", Effect),
};

#undef A

} // namespace

// The reference stays valid while the program runs. The table is filled during static
// initialization, so static initializers in other source files cannot count on finding it ready.
const std::vector<AudioInfo>& AllAudio() { return kAudio; }

// 小风 has the value 7 and sits at index 7. A negative value turns into a very large one in the cast
// to an unsigned type, so the single upper check covers both ends.
const AudioInfo* AudioInfoOf(AudioEnum id) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= kAudio.size()) return nullptr;
    return &kAudio[index];
}

// The keys are views of the string literals in the table, which live as long as the program, so
// the map needs no copies. It is built on the first call; later calls only search it.
std::optional<AudioEnum> AudioEnumFromName(std::string_view name) {
    static const std::unordered_map<std::string_view, AudioEnum> byName = [] {
        std::unordered_map<std::string_view, AudioEnum> map;
        for (const AudioInfo& info : kAudio) map.emplace(info.name, info.id);
        return map;
    }();
    const auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

// The switch has no default, so compilers that check enum switches can point out a kind added
// without a name here. The final return serves values outside the enum.
const char* AudioKindName(AudioKind kind) {
    switch (kind) {
    case AudioKind::Music: return "music";
    case AudioKind::Loop: return "loop";
    case AudioKind::Effect: return "effect";
    }
    return "?";
}
