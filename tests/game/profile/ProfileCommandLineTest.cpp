// The profile through the program: `quelvar prefs` and the headless runner with --now.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the real program through the shell against a temporary data folder and checks its exit
// status, output and stored profile. The runs of one test share that folder, so keys written by
// the prefs command are what a later headless run loads, and the command can then read back what
// the game saved. The content is a copy with fixed life settings, which keeps the expected times
// independent of the shipped values.
class ProfileCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelvar-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The shipped content with 5 lives and 30 minutes per life, whatever its tunables say.
        fs::copy(fs::path(QUELVAR_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
        std::ifstream in(fs::path(QUELVAR_SOURCE_DIR) / "content/tunables.json");
        nlohmann::json t = nlohmann::json::parse(in);
        t["Basic_HP"] = 5;
        t["HP_Recover_Time"] = 30;
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before a program run reads it.
        std::ofstream(dir / "content/tunables.json") << t.dump();
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int status = -1;
        std::string out;
    };
    Result Run(const std::string& args) {
        // Standard output comes back through the pipe, while errors go to a file that the next run
        // overwrites, so Stderr() tells of the latest run only. The arguments pass through the
        // shell, so values with spaces need quotes.
        const std::string cmd = std::string(QUELVAR_BINARY) + " " + args + " --data-dir '" + (dir / "data").string() +
                                "' 2>'" + (dir / "stderr").string() + "'";
        Result r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        const int st = pclose(p);
        // A program ended by a signal has no exit code and gives -1, which no expected status
        // matches.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    nlohmann::json Profile(const std::string& now, int frames) {
        const std::string dump = (dir / "dump.json").string();
        Result r = Run("--headless --frames " + std::to_string(frames) + " --now '" + now + "' --content '" +
                       (dir / "content").string() + "' --dump '" + dump + "'");
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(r.status, 0) << Stderr();
        std::ifstream in(dump);
        return nlohmann::json::parse(in)["profile"];
    }
    fs::path dir;
};

} // namespace

TEST_F(ProfileCommandLine, PrefsToolReadsAndWritesKeys) {
    EXPECT_EQ(Run("prefs list").out, "");
    EXPECT_FALSE(fs::exists(dir / "data")) << "reading must not create a store";
    EXPECT_EQ(Run("prefs set NowHP -3").status, 0);
    // Without --text a number is stored as an integer, as -3 above; with it 42 stays text and is
    // listed in quotes. The date is no number and becomes text by itself.
    EXPECT_EQ(Run("prefs set PlayerName 42 --text").status, 0);
    EXPECT_EQ(Run("prefs set HPRecoveTime '2026-12-23 12:30:00'").status, 0);
    // The list is ordered by key, not by the order of writing.
    EXPECT_EQ(Run("prefs list").out, "HPRecoveTime = \"2026-12-23 12:30:00\"\nNowHP = -3\nPlayerName = \"42\"\n");
    EXPECT_EQ(Run("prefs get PlayerName").out, "42\n");

    Result absent = Run("prefs get Nope");
    EXPECT_EQ(absent.status, 1);
    EXPECT_NE(Stderr().find("\"Nope\""), std::string::npos);
    // Wrong usage exits with 2 and prints the usage line, apart from the 1 of a key that is
    // absent.
    for (const char* bad : {"prefs", "prefs frob", "prefs get", "prefs set K", "prefs list --text"}) {
        EXPECT_EQ(Run(bad).status, 2) << bad;
        EXPECT_NE(Stderr().find("usage: quelvar prefs"), std::string::npos) << bad;
    }
    EXPECT_EQ(Run("prefs delete-all").status, 0);
    EXPECT_EQ(Run("prefs list").out, "");
}

TEST_F(ProfileCommandLine, HeadlessRunCatchesUpLivesAtTheGivenTime) {
    ASSERT_EQ(Run("prefs set NowHP 1").status, 0);
    ASSERT_EQ(Run("prefs set HPRecoveTime '2026-12-23 12:30:00'").status, 0);
    // 95 minutes later: three periods recovered, five minutes into the fourth. The save store is
    // attached by DataManager in frame 1 and steps from frame 2; the once-a-second check adds
    // 1/60 s frames in float, so its first check comes on frame 62.
    nlohmann::json p = Profile("2026-12-23 14:05:00", 62);
    EXPECT_EQ(p["nowHP"], 4);
    EXPECT_EQ(p["StrHPRecoveTime"], "2026-12-23 14:00:00");
    // At 14:05:00 the count stood at 25:00, and the first check, about a second in, takes it to
    // 24:59.
    EXPECT_EQ(p["StrTimeDValue"], "24:59");
    // Read by a separate process, so the recovered lives must have reached the disk.
    EXPECT_EQ(Run("prefs get NowHP").out, "4\n");

    Result bad = Run("--headless --frames 1 --now '2026-12-23 25:00:00'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(Stderr().find("--now"), std::string::npos);
}

TEST_F(ProfileCommandLine, OneGamePerDataFolderAndPrefsReadsBesideIt) {
    ASSERT_EQ(Run("prefs set PlayerMoney 7").status, 0);
    // A game holding the folder: a headless run long enough to be caught running.
    const std::string bg = std::string(QUELVAR_BINARY) + " --headless --frames 100000 --content '" +
                           (dir / "content").string() + "' --data-dir '" + (dir / "data").string() +
                           "' >/dev/null 2>&1 & echo $!";
    // The shell puts the game in the background and prints its process id. The game's own output
    // goes elsewhere, so the pipe carries just that number.
    FILE* p = popen(bg.c_str(), "r");
    int pid = 0;
    ASSERT_EQ(fscanf(p, "%d", &pid), 1);
    pclose(p);
    // Waits up to 200 times 10 ms, 2 seconds in all, for the lock file, then a little longer so
    // the game can get past creating it.
    for (int i = 0; i < 200 && !fs::exists(dir / "data/quelvar.lock"); ++i) usleep(10000);
    usleep(300000);
    Result second = Run("--headless --frames 1 --content '" + (dir / "content").string() + "'");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(Stderr().find("already running on the data folder"), std::string::npos) << Stderr();
    EXPECT_EQ(Run("prefs get PlayerMoney").out, "7\n");
    // The game would otherwise run on through its 100000 frames while TearDown removes its folder.
    kill(pid, SIGKILL);
}

TEST_F(ProfileCommandLine, AStoreThatCannotBeWrittenFailsTheRunAndPrefsNeverMovesABadOne) {
    fs::create_directories(dir / "data");
    const std::string garbage(4096, 'z');
    std::ofstream(dir / "data/prefs.sqlite3") << garbage;
    EXPECT_EQ(Run("prefs get PlayerMoney").status, 1);
    EXPECT_EQ(Run("prefs list").status, 0);
    int files = 0;
    // The lock file is left out of the count. A bad store moved aside with a fresh one in its
    // place would make two.
    for (auto& e : fs::directory_iterator(dir / "data")) files += e.path().filename() != "quelvar.lock";
    EXPECT_EQ(files, 1) << "read-only commands move nothing aside";

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // Read-only for everyone; as root the run drops to an unprivileged user, for whom it is.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "data",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root is not held back by permission bits, so the run needs another user. mkdtemp opens its
    // folder to the owner alone, hence the wider rights on dir above, which let that user reach
    // the content.
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string cmd = as + QUELVAR_BINARY + " --headless --frames 10 --content '" + (dir / "content").string() +
                            "' --data-dir '" + (dir / "data").string() + "' >/dev/null 2>'" +
                            (dir / "stderr").string() + "'";
    const int st = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1);
    EXPECT_NE(Stderr().find("could not be saved"), std::string::npos) << Stderr();
    // Files in a folder can be removed only with write permission on it, so TearDown needs this
    // back.
    fs::permissions(dir / "data", fs::perms::owner_all);
}
