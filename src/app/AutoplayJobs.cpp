#include "AutoplayJobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Autoplay.h"

extern char** environ;

namespace qv::app {

std::vector<std::pair<int, int>> SplitMissions(int first, int last, int jobs) {
    std::vector<std::pair<int, int>> pieces;
    const int count = last - first + 1;
    jobs = std::max(1, std::min(jobs, count));
    int start = first;
    for (int j = 0; j < jobs; ++j) {
        const int size = count / jobs + (j < count % jobs ? 1 : 0);
        pieces.emplace_back(start, start + size - 1);
        start += size;
    }
    return pieces;
}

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
    std::pair<int, int> range;
    std::filesystem::path dir, out, err;
    pid_t pid = -1;
    int status = -1;
};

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
    self[n] = 0;

    const auto started = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    for (const auto& range : SplitMissions(first, last, o.jobs)) {
        Job job;
        job.range = range;
        const std::string name = std::to_string(range.first) + "-" + std::to_string(range.second);
        job.dir = root / name;
        job.out = root / (name + ".out");
        job.err = root / (name + ".err");
        std::filesystem::create_directories(job.dir);
        char skill[32];
        std::snprintf(skill, sizeof skill, "%g", double(o.skill));
        std::vector<std::string> args = {self, "--autoplay", "--missions", name, "--skill", skill,
                                         "--seed", std::to_string(o.seed), "--data-dir", job.dir.string()};
        if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
        if (!o.now.empty()) args.insert(args.end(), {"--now", o.now});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, job.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, job.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawn(&job.pid, self, &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            std::cerr << "quelvar: --jobs: cannot start a process for missions " << name << "\n";
            job.pid = -1;
        }
        jobs.push_back(std::move(job));
    }
    for (Job& job : jobs)
        if (job.pid > 0) waitpid(job.pid, &job.status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::cout << "autoplay: missions " << first << "-" << last << ", skill " << o.skill << ", seed " << o.seed
              << ", headless, " << jobs.size() << " processes" << std::endl;
    JobSummary total;
    bool failed = false;
    for (const Job& job : jobs) {
        std::istringstream out(Slurp(job.out));
        bool summary = false;
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("mission ", 0) == 0) std::cout << line << "\n";
            else summary = ReadSummary(line, total) || summary;
        }
        const bool ok = job.pid > 0 && WIFEXITED(job.status) && WEXITSTATUS(job.status) == 0 && summary;
        if (!ok) {
            failed = true;
            std::cerr << "quelvar: --jobs: missions " << job.range.first << "-" << job.range.second
                      << " did not finish cleanly:\n" << Slurp(job.err);
        }
    }
    std::printf("autoplay: %d of %d missions passed, %d stars of %d, %d coins\n"
                "autoplay: %zu processes, %.0f s wall\n",
                total.passed, total.missions, total.stars, 3 * total.missions, total.coins, jobs.size(), seconds);
    std::fflush(stdout);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return failed ? 1 : 0;
}

} // namespace qv::app
