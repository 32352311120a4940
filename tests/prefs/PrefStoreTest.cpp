/*
 * Puts a persistent key-value store through its life in memory and on disk: typed values,
 * transactions, a killed process, damaged files and missing permissions. Tests that need no file
 * use ":memory:"; the others get a fresh directory from the fixture and mostly open the same path
 * again to see what was really saved. Failures show in return values and captured log lines. A
 * static facade forwards to the store last given to it without owning it, so tests that attach one
 * detach it before the store is destroyed.
 */
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;
using qv::PrefStore;
using qv::PrefType;

namespace {

class PrefStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelvar-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // mkdtemp makes the directory accessible to its owner alone, which would shut out a child
        // running under another user id.
        fs::permissions(dir, fs::perms::all); // reachable by the unprivileged child below
        path = (dir / "prefs.sqlite3").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test that stops early can leave the directory read-only, and its entries could then
        // not be removed.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const fs::path& p, const std::string& bytes) {
        // The stream closes at the end of the statement, so the bytes are written before a store
        // opens the path.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Sorting puts a moved file ahead of its own journal, because the file's name is a prefix of
    // the journal's. Callers rely on this when they take the first entry as the database.
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
    std::string path;
};

} // namespace

TEST(PrefStore, AbsentKeysGiveDefaults) {
    PrefStore s(":memory:");
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.GetInt("NowHP", 5), 5);
    EXPECT_EQ(s.GetInt("NowHP"), 0);
    EXPECT_EQ(s.GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(s.GetString("PlayerName", "PlayerName"), "PlayerName");
    EXPECT_EQ(s.GetString("PlayerName"), "");
    // Asking with a default must not store it: the key is still absent after the reads above.
    EXPECT_FALSE(s.HasKey("NowHP"));
    EXPECT_TRUE(s.List().empty());
}

TEST_F(PrefStoreFile, ValuesSurviveReopenWithTheirTypes) {
    {
        PrefStore s(path);
        ASSERT_TRUE(s.IsWritable());
        EXPECT_TRUE(s.SetInt("min", INT_MIN));
        EXPECT_TRUE(s.SetInt("max", INT_MAX));
        EXPECT_TRUE(s.SetFloat("f", 0.1f));
        EXPECT_TRUE(s.SetString("empty", ""));
        // The s suffix builds the string with its full length, so the bytes after the embedded NUL
        // belong to the value and have to survive too.
        EXPECT_TRUE(s.SetString("text", "3_2_1 \xe6\x96\xb0\xe5\xad\x98\xe6\xa1\xa3\n\"x\"\0y"s));
        EXPECT_TRUE(s.SetInt("gone", 1));
        EXPECT_TRUE(s.DeleteKey("gone"));
        // Deleting an absent key counts as success, since the key is gone either way.
        EXPECT_TRUE(s.DeleteKey("never there"));
    }
    PrefStore s(path);
    EXPECT_EQ(s.GetInt("min", 7), INT_MIN);
    EXPECT_EQ(s.GetInt("max", 7), INT_MAX);
    EXPECT_EQ(s.GetFloat("f", 7), 0.1f);
    EXPECT_TRUE(s.HasKey("empty"));
    // A stored empty string is a value and wins over the default.
    EXPECT_EQ(s.GetString("empty", "def"), "");
    EXPECT_EQ(s.GetString("text"), "3_2_1 \xe6\x96\xb0\xe5\xad\x98\xe6\xa1\xa3\n\"x\"\0y"s);
    EXPECT_FALSE(s.HasKey("gone"));

    auto list = s.List();
    // Six keys were set and one deleted. The listing is ordered by key, which fixes the positions
    // below: empty, f, max, min, text.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].key, "empty");
    EXPECT_EQ(list[0].type, PrefType::Text);
    EXPECT_EQ(list[1].key, "f");
    EXPECT_EQ(list[1].type, PrefType::Float);
    // The float is widened when stored, so the expected number is double(0.1f) and not the
    // slightly different double 0.1.
    EXPECT_EQ(list[1].floatValue, double(0.1f));
    EXPECT_EQ(list[2].key, "max");
    EXPECT_EQ(list[2].type, PrefType::Int);
    EXPECT_EQ(list[2].intValue, INT_MAX);

    EXPECT_TRUE(s.DeleteAll());
    EXPECT_TRUE(s.List().empty());
    EXPECT_EQ(s.GetInt("max", 7), 7);
}

TEST(PrefStore, SettingReplacesValueAndType) {
    enum Set { Int, Float, Text };
    struct Case {
        Set first, second;
    };
    for (Case c :
         {Case{Int, Text}, Case{Text, Int}, Case{Int, Float}, Case{Float, Text}, Case{Text, Float}, Case{Int, Int}}) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " then " << c.second);
        PrefStore s(":memory:");
        // The number makes the two values differ, so a leftover from the first call would show:
        // Text then Int writes "t1" and then 2.
        auto set = [&](Set kind, int n) {
            switch (kind) {
            case Int: return s.SetInt("k", n);
            case Float: return s.SetFloat("k", float(n) + 0.5f);
            case Text: return s.SetString("k", "t" + std::to_string(n));
            }
            return false;
        };
        ASSERT_TRUE(set(c.first, 1));
        ASSERT_TRUE(set(c.second, 2));
        // A getter of another type gives its default rather than converting. For Int then Text,
        // GetInt gives -1, GetFloat -1.0 and GetString "t2".
        EXPECT_EQ(s.GetInt("k", -1), c.second == Int ? 2 : -1);
        EXPECT_EQ(s.GetFloat("k", -1.0f), c.second == Float ? 2.5f : -1.0f);
        EXPECT_EQ(s.GetString("k", "def"), c.second == Text ? "t2" : "def");
        EXPECT_EQ(s.List().size(), 1u);
    }
}

TEST(PrefStore, KeysAreStoredLiterally) {
    // Quotes, parameter syntax, letter case, a trailing space, an empty key and an embedded NUL
    // must all leave the keys distinct. A key cut at its NUL would turn up as k, which is checked
    // below.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "a\"b", "a'b", "%", "_", "a", "A", "a ", "", "?1", "k\0ey"s, "\xe5\xad\x98",
    };
    PrefStore s(":memory:");
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(s.SetInt(keys[i], int(i))) << i;
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.GetInt(keys[i], -1), int(i)) << i;
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.List().size(), keys.size());
    // Pattern characters delete only themselves.
    EXPECT_TRUE(s.DeleteKey("%"));
    EXPECT_TRUE(s.DeleteKey("_"));
    // As a LIKE pattern, _ would also match one-character keys such as a, and % would match
    // everything. The count drops from 12 to exactly 10, and a still holds its index, 5.
    EXPECT_EQ(s.List().size(), keys.size() - 2);
    EXPECT_EQ(s.GetInt("a", -1), 5);
}

TEST_F(PrefStoreFile, ValueSetRightBeforeKillNineIsKept) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The fork comes before a store is opened, because an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefStore s(path);
        const bool ok =
            s.SetInt("NowHP", 4) && s.SetString("HPRecoveTime", "2026-12-23 14:05:09") && s.SetFloat("f", 1.25f);
        // The byte is sent after the three writes have returned, so the parent cannot kill the
        // child too early.
        const char c = ok ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        pause(); // killed here, with the connection open and nothing checkpointed
        // _exit skips destructors and the test framework's own ending, which belongs to the
        // parent.
        _exit(0);
    }
    // With its own write end closed, the parent's read returns 0 if the child dies before writing,
    // instead of blocking.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so the store's destructor does not run and the reopening has to
    // rely on what SQLite had already written.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(c, 'y');

    PrefStore s(path);
    EXPECT_EQ(s.GetInt("NowHP", -1), 4);
    EXPECT_EQ(s.GetString("HPRecoveTime"), "2026-12-23 14:05:09");
    EXPECT_EQ(s.GetFloat("f"), 1.25f);
}

TEST_F(PrefStoreFile, UnreadableFileIsMovedAsideAndReplaced) {
    // The journal files travel with the file they belong to: left behind, they would be
    // replayed into the new store.
    const std::string garbage = "this is not a database\n" + std::string(5000, '\x5a');
    WriteFile(path, garbage);
    WriteFile(path + "-wal", "not a log either");

    qv::LogCapture log;
    PrefStore s(path);
    ASSERT_TRUE(s.IsOpen());
    EXPECT_TRUE(s.List().empty());
    EXPECT_TRUE(s.SetInt("NowHP", 5));
    EXPECT_EQ(s.GetInt("NowHP"), 5);

    auto aside = Aside();
    ASSERT_GE(aside.size(), 2u); // the file and its log side by side (and SQLite's index of it)
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "not a log either");
    ASSERT_EQ(log.lines.size(), 1u) << testing::PrintToString(log.lines);
    EXPECT_TRUE(log.lines[0].starts_with("W "));
    // The trailing space tells the original path from the new one, which begins with the same
    // characters.
    EXPECT_TRUE(log.Contains(path + " "));
    EXPECT_TRUE(log.Contains(aside[0].string()));
}

TEST_F(PrefStoreFile, SecondCorruptionKeepsTheFirstCopy) {
    WriteFile(path,
              "garbage one........................................................................................");
    { PrefStore s(path); }
    WriteFile(path,
              "garbage two........................................................................................");
    qv::LogCapture log;
    { PrefStore s(path); }
    auto aside = Aside();
    // No journal was planted here, so two entries mean two copies: the second move must not reuse
    // the first one's name.
    ASSERT_EQ(aside.size(), 2u);
    // A set is compared so that the test does not depend on how the names sort; 11 is the length
    // of "garbage one".
    std::set<std::string> contents = {ReadFile(aside[0]).substr(0, 11), ReadFile(aside[1]).substr(0, 11)};
    EXPECT_EQ(contents, (std::set<std::string>{"garbage one", "garbage two"}));
}

// Permissions are the kernel's to enforce, and root ignores them: the store is opened by a child
// that has given up root, and reports back through its exit status.
TEST_F(PrefStoreFile, ReadOnlyStoreRefusesWritesNamingTheKey) {
    enum Case { ReadOnlyDir, ReadOnlyFile };
    for (Case c : {ReadOnlyDir, ReadOnlyFile}) {
        SCOPED_TRACE(c == ReadOnlyDir ? "read-only directory" : "read-only file");
        {
            PrefStore s(path);
            ASSERT_TRUE(s.SetInt("kept", 5));
        }
        // One of the two is read-only in each round. A read-only directory keeps SQLite from
        // creating journal files beside the store, a read-only file keeps it from changing the
        // store itself.
        fs::permissions(path, c == ReadOnlyFile ? fs::perms(0444) : fs::perms(0644));
        fs::permissions(dir, c == ReadOnlyDir ? fs::perms(0555) : fs::perms(0777));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to go first, since setuid gives up the right to change it. 100 cannot
            // be mistaken for check results, whose bits add up to 31 at most.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            qv::LogCapture log;
            PrefStore s(path);
            // Each failed check sets its own bit, so one exit status reports them together: 9
            // would mean 1 and 8.
            int fails = 0;
            if (s.GetInt("kept", -1) != 5) fails |= 1;
            if (s.SetInt("new 'key'", 1)) fails |= 2;
            if (!log.Contains("\"new 'key'\"")) fails |= 4;
            if (s.SetString("other", "x") || !log.Contains("\"other\"")) fails |= 8;
            if (s.DeleteAll()) fails |= 16;
            _exit(fails);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 old value unreadable, 2 write accepted, 4/8 key not named, "
                                             "16 delete-all accepted";
        // Access is given back so that the parent can open the store normally and the next round
        // can write to it.
        fs::permissions(dir, fs::perms(0777));
        fs::permissions(path, fs::perms(0644));
        PrefStore s(path);
        EXPECT_EQ(s.GetInt("kept", -1), 5);
        EXPECT_FALSE(s.HasKey("new 'key'"));
        // A refused write is not damage, so the store must not have been moved aside.
        EXPECT_TRUE(Aside().empty());
    }
}

TEST_F(PrefStoreFile, StoreThatCannotBeCreatedReadsDefaults) {
    qv::LogCapture log;
    // The parent directory does not exist and opening does not create it. The object stays usable
    // without a database: reads give the default, writes return false and log the key.
    PrefStore s((dir / "missing" / "prefs.sqlite3").string());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_TRUE(log.Contains("missing/prefs.sqlite3"));
    EXPECT_EQ(s.GetInt("k", 3), 3);
    EXPECT_FALSE(s.SetInt("NowHP", 1));
    EXPECT_TRUE(log.Contains("\"NowHP\""));
}

TEST(Prefs, FacadeWithoutStoreGivesDefaultsAndRefusesWrites) {
    // The current store is static and outlives a test, so the starting state is set explicitly.
    qv::Prefs::Use(nullptr);
    qv::LogCapture log;
    EXPECT_EQ(qv::Prefs::GetInt("NowHP", 5), 5);
    EXPECT_EQ(qv::Prefs::GetString("PlayerName", "PlayerName"), "PlayerName");
    EXPECT_FALSE(qv::Prefs::HasKey("NowHP"));
    EXPECT_FALSE(qv::Prefs::SetInt("NowHP", 3));
    EXPECT_TRUE(log.Contains("\"NowHP\""));
    EXPECT_FALSE(qv::Prefs::DeleteAll());

    PrefStore store(":memory:");
    qv::Prefs::Use(&store);
    EXPECT_EQ(qv::Prefs::Current(), &store);
    EXPECT_TRUE(qv::Prefs::SetInt("NowHP", 3));
    EXPECT_EQ(store.GetInt("NowHP"), 3);
    EXPECT_EQ(qv::Prefs::GetInt("NowHP", 5), 3);
    // The facade keeps pointing at the store it was given, and this one is about to go out of
    // scope.
    qv::Prefs::Use(nullptr);
}

TEST_F(PrefStoreFile, TransactionsLandWholeAndNestedOnesJoinTheOuter) {
    PrefStore s(path);
    PrefStore other(path, true); // a reader beside the game sees only what is committed
    ASSERT_TRUE(s.Begin());
    EXPECT_TRUE(s.SetInt("a", 1));
    ASSERT_TRUE(s.Begin());
    EXPECT_TRUE(s.SetInt("b", 2));
    EXPECT_TRUE(s.Commit()); // inner: nothing reaches the file yet
    // The writing connection sees its own uncommitted b, while the reader does not see even a
    // until the outermost commit.
    EXPECT_EQ(s.GetInt("b"), 2);
    EXPECT_FALSE(other.HasKey("a"));
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(other.GetInt("a"), 1);
    EXPECT_EQ(other.GetInt("b"), 2);

    // A rollback anywhere inside drops the whole of it, and the outer commit says so.
    ASSERT_TRUE(s.Begin());
    s.SetInt("a", 10);
    ASSERT_TRUE(s.Begin());
    s.SetInt("b", 20);
    // This ends the inner level; the outer one still owes its Commit, which returns false and
    // closes the transaction.
    s.Rollback();
    qv::LogCapture log;
    EXPECT_FALSE(s.Commit());
    EXPECT_FALSE(s.InTransaction());
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetInt("b"), 2);

    // The RAII form rolls back when it is not committed.
    qv::Prefs::Use(&s);
    {
        // The transaction works on the store given to Use, so that call comes first. The 99
        // written inside disappears when the scope ends.
        qv::Prefs::Transaction tx;
        qv::Prefs::SetInt("a", 99);
    }
    EXPECT_EQ(s.GetInt("a"), 1);
    qv::Prefs::Use(nullptr);
}

TEST_F(PrefStoreFile, ReadOnlyOpeningNeverMovesOrCreatesAnything) {
    const std::string garbage(3000, '\x5a');
    WriteFile(path, garbage);
    {
        qv::LogCapture log;
        // The second argument opens the store read-only. A normal opening would move such garbage
        // aside; here the bytes must stay in place and reads simply find nothing.
        PrefStore s(path, true);
        EXPECT_TRUE(s.List().empty());
        EXPECT_FALSE(s.SetInt("a", 1));
    }
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(ReadFile(path), garbage);
}

TEST_F(PrefStoreFile, UnusableStoreIsMovedAsideAndReported) {
    // Files SQLite opens but cannot use: cut short, or a header of a format it does not know.
    const std::function<void()> damages[] = {
        [&] { fs::resize_file(path, fs::file_size(path) / 3); },
        [&] {
            std::string bytes = ReadFile(path);
            // SQLite knows the format versions 1 and 2, so 9 makes it refuse a file that is
            // otherwise intact.
            bytes[18] = bytes[19] = 9; // read/write format versions
            WriteFile(path, bytes);
        },
    };
    for (const auto& damage : damages) {
        // Removes what the previous round moved aside, so that the count below belongs to this
        // round.
        fs::remove_all(dir);
        fs::create_directory(dir);
        {
            PrefStore s(path);
            ASSERT_TRUE(s.Begin());
            // 2000 values of 100 characters take at least 200000 bytes, so cutting the file to a
            // third loses real content. One transaction avoids 2000 separate commits, and the
            // scope closes the store before the damage is done.
            for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'x'));
            ASSERT_TRUE(s.Commit());
        }
        damage();
        qv::LogCapture log;
        PrefStore s(path);
        EXPECT_TRUE(s.MovedAside());
        EXPECT_EQ(Aside().size() >= 1, true);
        EXPECT_TRUE(s.SetInt("NowHP", 5));
        // The flag belongs to the opening that did the move: a second connection finds the new
        // store in order and reads the 5 just written.
        PrefStore again(path);
        EXPECT_FALSE(again.MovedAside());
        EXPECT_EQ(again.GetInt("NowHP"), 5);
    }
}
