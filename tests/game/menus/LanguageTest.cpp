// The language the player reads: which one a start picks, that the settings row switches every
// visible text at once and keeps the choice, and that no Chinese is left on English screens.
#include <cstdlib>

#include "Manager/LanguageChoice.h"
#include "MenusFixture.h"
#include "core/StateDump.h"
#include "prefs/Prefs.h"
#include "ui/Strings.h"

namespace {

// Sets the three locale variables for one scope and puts the old values back.
class LocaleEnv {
public:
    LocaleEnv(const char* all, const char* messages, const char* lang) {
        Put("LC_ALL", all);
        Put("LC_MESSAGES", messages);
        Put("LANG", lang);
    }
    ~LocaleEnv() {
        for (auto& [name, value] : saved_)
            if (value.second) setenv(name.c_str(), value.first.c_str(), 1);
            else unsetenv(name.c_str());
    }

private:
    void Put(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_[name] = {old ? old : "", old != nullptr};
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::map<std::string, std::pair<std::string, bool>> saved_;
};

bool HasChinese(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
}

// Every visible text of the screen that holds Chinese, with its path.
std::vector<std::string> ChineseOnScreen() {
    std::vector<std::string> out;
    const nlohmann::json dump = qv::DumpState(); // kept: the loop walks into it
    for (const auto& t : dump["ui"]["texts"]) {
        const std::string text = t["text"].get<std::string>();
        if (HasChinese(text)) out.push_back(t["path"].get<std::string>() + ": " + text);
    }
    return out;
}

} // namespace

TEST(LanguageChoiceTest, TheLocaleDecidesOnlyUntilAChoiceIsStored) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    for (const Case& c : std::vector<Case>{{nullptr, nullptr, "en_GB.UTF-8", "en"},
                                           {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
                                           {nullptr, nullptr, nullptr, "zh"},
                                           {nullptr, nullptr, "C.UTF-8", "zh"},
                                           {"", "", "POSIX", "zh"},
                                           {"C", nullptr, "en_US.UTF-8", "zh"}, // LC_ALL wins
                                           {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "zh"},
                                           {"fr_FR.UTF-8", nullptr, "zh_CN.UTF-8", "en"}}) {
        LocaleEnv env(c.all, c.messages, c.lang);
        EXPECT_EQ(qv::Strings::LanguageFromLocale(), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(MenusTest, StartPicksTheOptionThenTheStoredChoiceThenTheLocale) {
    LocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    lang = "";
    Start(Played({3}));
    EXPECT_EQ(qv::Strings::Language(), "en") << "first start follows LANG";
    EXPECT_FALSE(qv::Prefs::HasKey(LanguageChoice::kPrefsKey)) << "following the locale stores nothing";
    host.reset();

    Profile p = Played({3});
    p.texts[LanguageChoice::kPrefsKey] = "zh";
    Start(p);
    EXPECT_EQ(qv::Strings::Language(), "zh") << "a stored choice beats the locale";
    host.reset();

    lang = "en";
    Start(p);
    EXPECT_EQ(qv::Strings::Language(), "en") << "--lang beats the stored choice";
    EXPECT_EQ(qv::Prefs::GetString(LanguageChoice::kPrefsKey), "zh") << "--lang is for one run";
    host.reset();

    p.texts[LanguageChoice::kPrefsKey] = "tlh"; // a language this build does not know
    lang = "";
    Start(p);
    EXPECT_EQ(qv::Strings::Language(), "en") << "an unknown stored value falls back to the locale";
}

TEST_F(MenusTest, TheSettingsRowSwitchesEveryVisibleTextAtOnceAndKeepsTheChoice) {
    Start(Played({3, 2}));
    Press(2); // the mission panel over the map
    ASSERT_TRUE(InfoOpen());
    UISettingPanel* settings = UISettingPanel::_inst;
    menu->ShowSettingPanel();
    Frames(1);
    EXPECT_EQ(settings->LanguageValue->Shown(), "简体中文");
    const qv::Text* title = map->SMD_TxtTitle.get();
    EXPECT_EQ(title->Shown(), "关卡 2");

    settings->LanguageButton->OnPointerClick({0, 0});
    // No frame has run: the widgets read their keys in the new language as they are drawn.
    EXPECT_EQ(title->Shown(), "Mission 2");
    EXPECT_EQ(settings->LanguageValue->Shown(), "English");
    EXPECT_EQ(qv::Prefs::GetString(LanguageChoice::kPrefsKey), "en");
    EXPECT_EQ(ChineseOnScreen(), std::vector<std::string>{});

    host.reset();
    lang = "";
    Start(Played({3, 2}));
    EXPECT_EQ(qv::Strings::Language(), "en") << "the choice survives a restart";
    settings = UISettingPanel::_inst;
    menu->ShowSettingPanel();
    settings->LanguageButton->OnPointerClick({0, 0});
    EXPECT_EQ(qv::Strings::Language(), "zh") << "the row cycles back";
}

TEST_F(MenusTest, EnglishScreensCarryNoChinese) {
    lang = "en";
    Start(Played({3, 3, 3}));
    EXPECT_EQ(ChineseOnScreen(), std::vector<std::string>{}) << "map";
    for (int mission : {1, 3, 5}) { // an arrow stage, a timed one, a hard one
        Press(mission);
        EXPECT_EQ(ChineseOnScreen(), std::vector<std::string>{}) << "mission panel " << mission;
        map->SMD_BtnClick(map->SMD_BtnClose);
    }
    menu->Bottom_BtnClick(menu->BtnEquipment.get());
    Frames(2);
    EXPECT_EQ(ChineseOnScreen(), std::vector<std::string>{}) << "shop";
}
