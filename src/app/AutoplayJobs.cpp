/*
 * Plays a range of missions in parallel by starting this same executable once per mission, with
 * each child's stdout and stderr sent to files in a scratch folder. A wait loop keeps the slots
 * filled and takes in children as they end. Only after the last one has ended are the files read
 * back, in mission order, so rows come out sorted whatever order the processes finished in. Exit
 * code 2 means unusable options, 1 a setup failure or a mission whose process failed, 0 success.
 */
#include "AutoplayJobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Autoplay.h"

extern char** environ;

namespace qv::app {

// All five numbers must parse before anything is added, so a partial match leaves the totals
// untouched. "autoplay: 1 of 1 missions passed, 2 stars of 3, 150 coins" adds 1, 1, 2 and 150,
// while "autoplay: missions 4-4" stops at the first number and returns false.
bool ReadSummary(const std::string& line, JobSummary& s) {
    int passed = 0, missions = 0, stars = 0, of = 0, coins = 0;
    if (std::sscanf(line.c_str(), "autoplay: %d of %d missions passed, %d stars of %d, %d coins", &passed, &missions,
                    &stars, &of, &coins) != 5)
        return false;
    s.passed += passed;
    s.missions += missions;
    s.stars += stars;
    s.coins += coins;
    return true;
}

namespace {

struct Job {
    int mission = 0;
    std::filesystem::path dir, out, err;
    // Stays -1 when the process could not be started.
    pid_t pid = -1;
    // The raw waitpid status; -1 means not collected yet.
    int status = -1;
};

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int RunAutoplayJobs(const Options& o, int count) {
    int first = 1, last = count;
    std::string error;
    if (!ParseMissionRange(o.missions, count, first, last, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    if (o.window) {
        std::cerr << "quelvar: --jobs: the processes play headless; leave out --window\n";
        return 2;
    }
    if (!o.dataDir.empty()) {
        // Each process needs a profile of its own; one given folder cannot hold them all.
        std::cerr << "quelvar: --jobs: every process makes its own data folder; leave out --data-dir\n";
        return 2;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "quelvar-jobs-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so root may be taken from templ only
    // afterwards.
    if (!mkdtemp(templ.data())) {
        std::cerr << "quelvar: --jobs: cannot make a scratch folder\n";
        return 1;
    }
    const std::filesystem::path root = templ;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::cerr << "quelvar: --jobs: cannot find this program's own file\n";
        return 1;
    }
    // readlink adds no terminator, which is why one byte of the buffer was held back.
    self[n] = 0;

    char skill[32];
    // Six significant digits hide float noise: 0.8f widens to 0.80000001 but is passed as "0.8".
    std::snprintf(skill, sizeof skill, "%g", double(o.skill));
    auto spawn = [&](Job& job) {
        const std::string name = std::to_string(job.mission);
        job.dir = root / name;
        job.out = root / (name + ".out");
        job.err = root / (name + ".err");
        std::filesystem::create_directories(job.dir);
        std::vector<std::string> args = {self,  "--autoplay", "--missions",           name,         "--skill",
                                         skill, "--seed",     std::to_string(o.seed), "--data-dir", job.dir.string()};
        if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
        if (!o.now.empty()) args.insert(args.end(), {"--now", o.now});
        // argv points into the strings of args, so every insert must come before this; a later one
        // could move them.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // These opens happen in the child, so the parent's own stdout and stderr are unaffected.
        posix_spawn_file_actions_addopen(&files, 1, job.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, job.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawn(&job.pid, self, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            std::cerr << "quelvar: --jobs: cannot start a process for mission " << name << "\n";
            job.pid = -1;
        }
    };

    // Missions take unequal time, so each process plays one and the next mission goes to
    // whichever slot frees first. Every mission starts from the same profile (the ones before
    // it passed) in a process of its own, so its row does not depend on the number of processes
    // or on which missions shared one: it is the row `--missions K` alone prints.
    const auto started = std::chrono::steady_clock::now();
    // Never more slots than missions and never fewer than one: 8 jobs for missions 3-5 give 3, and
    // 0 jobs give 1.
    const int slots = std::max(1, std::min(o.jobs, last - first + 1));
    std::vector<Job> jobs(size_t(last - first + 1));
    for (int k = first; k <= last; ++k) jobs[size_t(k - first)].mission = k;
    size_t next = 0;
    int running = 0;
    while (next < jobs.size() || running > 0) {
        while (running < slots && next < jobs.size()) {
            // next advances even if the spawn fails, so a mission is attempted once and the loop
            // still ends.
            Job& job = jobs[next++];
            spawn(job);
            if (job.pid > 0) ++running;
        }
        // Only reached with no children when every remaining spawn failed; the outer condition
        // then ends the loop.
        if (running == 0) continue;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            break; // no children left to wait for
        }
        for (Job& job : jobs)
            if (job.pid == done && job.status == -1) {
                job.status = status;
                --running;
                std::error_code gone;
                std::filesystem::remove_all(job.dir, gone); // its table row is in job.out
                break;
            }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::cout << "autoplay: missions " << first << "-" << last << ", skill " << o.skill << ", seed " << o.seed
              << ", headless, " << slots << " processes" << std::endl;
    JobSummary total;
    bool failed = false;
    for (const Job& job : jobs) {
        std::istringstream out(Slurp(job.out));
        bool summary = false;
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("mission ", 0) == 0) std::cout << line << "\n";
            else summary = ReadSummary(line, total) || summary;
        }
        // A clean exit is not enough: the child must also have printed its summary line.
        const bool ok = job.pid > 0 && WIFEXITED(job.status) && WEXITSTATUS(job.status) == 0 && summary;
        if (!ok) {
            failed = true;
            std::cerr << "quelvar: --jobs: mission " << job.mission << " did not finish cleanly:\n" << Slurp(job.err);
        }
    }
    std::printf("autoplay: %d of %d missions passed, %d stars of %d, %d coins\n"
                "autoplay: %d processes, one mission each, %.0f s wall on %u cores\n",
                total.passed, total.missions, total.stars, 3 * total.missions, total.coins, slots, seconds,
                std::thread::hardware_concurrency());
    std::fflush(stdout);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return failed ? 1 : 0;
}

} // namespace qv::app
