/*
 * Turns reports into lines of JSON and appends them to a file from one background thread. A
 * reporting call reads the user and level under the mutex, builds its line unlocked and queues it.
 * The writer copies the queue into one buffer, writes it with the mutex released, then removes the
 * lines that got out whole. Lines wait in memory until Init has supplied a path. The same mutex
 * guards the queue, flags and counters, and Flush compares the counters to learn whether its lines
 * were written.
 */
#include "analytics/Analytics.h"

#include "core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qv::analytics {
namespace {

using Json = nlohmann::ordered_json;

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    // Milliseconds and seconds come from the same clock reading, so they cannot disagree across a
    // second's edge: 1500 ms after the epoch gives second 1 and ".500Z".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // Fills the caller's own tm, where gmtime would share one buffer between the threads that
    // report.
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

// Invalid UTF-8 in a report is replaced, not thrown on: a bad property must not lose the event.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace

std::map<std::string, std::string> ArrayToDict(const std::vector<std::string>& kv) {
    std::map<std::string, std::string> out;
    // {"a", "1", "a", "2", "b"} gives only a = "2". Comparing i + 1 with the size also copes with
    // an empty list, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < kv.size(); i += 2) out[kv[i]] = kv[i + 1];
    return out;
}

std::string DefaultPath(const std::string& dataDir) { return dataDir + "/analytics.jsonl"; }

// The thread may enter WriterLoop at once, so writer_ must stay the last member declared: the
// mutex, queue and flags have to be constructed before it.
Analytics::Analytics() : writer_([this] { WriterLoop(); }) {}

Analytics::~Analytics() {
    {
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lk(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void Analytics::Init(const std::string& clientId, const std::string& channel, const std::string& version,
                     bool homeRegion, const std::string& userId, const std::string& path) {
    {
        std::lock_guard lk(mutex_);
        if (initialised_) {
            LogWarning("analytics: Init called again; ignored");
            return;
        }
        if (path.empty()) {
            // initialised_ is still false here, so a later Init with a path can start the service.
            LogError("analytics: Init without a file path; reports stay queued");
            return;
        }
        path_ = path;
        // Replaces an earlier SetUserId; lines already queued keep the user they were built with.
        user_ = userId;
    }
    if (clientId.size() != 18 ||
        clientId.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        LogInfo("analytics: client id is not 18 lowercase letters and digits");
    Json j;
    j["type"] = "init";
    j["time"] = UtcNow();
    j["user"] = userId;
    j["client_id"] = clientId;
    j["channel"] = channel;
    j["version"] = version;
    j["home_region"] = homeRegion;
    {
        std::lock_guard lk(mutex_);
        // The init line goes before anything reported earlier, as the service would see it.
        queue_.push_front(Dump(j));
        ++queued_;
        // Set under the same lock as the push_front, so the writer cannot take earlier reports
        // without the init line ahead of them.
        initialised_ = true;
        wantWrite_ = true;
    }
    wake_.notify_all();
}

void Analytics::SetUserId(const std::string& userId) {
    std::lock_guard lk(mutex_);
    user_ = userId;
}

void Analytics::SetLevel(int level) {
    Json j;
    j["type"] = "level";
    j["time"] = UtcNow();
    {
        // This block must end before Enqueue, which locks the same non-recursive mutex.
        std::lock_guard lk(mutex_);
        level_ = level;
        j["user"] = user_;
    }
    j["level"] = level;
    Enqueue(Dump(j));
}

void Analytics::TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) {
    Json j;
    j["type"] = "event";
    j["time"] = UtcNow();
    {
        std::lock_guard lk(mutex_);
        j["user"] = user_;
        j["level"] = level_;
    }
    j["name"] = name;
    // Without this an event that has no properties would lack the key altogether.
    j["properties"] = Json::object();
    for (auto& [k, v] : properties) j["properties"][k] = v;
    Enqueue(Dump(j));
}

void Analytics::TrackEventJson(const std::string& name, std::string_view propertiesJson) {
    // With exceptions off, malformed text gives a discarded value, which fails is_object just as
    // an array or a number does.
    Json props = Json::parse(propertiesJson, nullptr, false);
    if (props.is_object()) {
        Json j;
        j["type"] = "event";
        j["time"] = UtcNow();
        {
            std::lock_guard lk(mutex_);
            j["user"] = user_;
            j["level"] = level_;
        }
        j["name"] = name;
        j["properties"] = std::move(props);
        Enqueue(Dump(j));
        return;
    }
    LogError("analytics: event \"" + name + "\": properties are not a JSON object; kept as text");
    Json j;
    j["type"] = "event";
    j["time"] = UtcNow();
    {
        std::lock_guard lk(mutex_);
        j["user"] = user_;
        j["level"] = level_;
    }
    j["name"] = name;
    j["properties"] = Json::object();
    j["properties_text"] = std::string(propertiesJson);
    Enqueue(Dump(j));
}

void Analytics::Enqueue(std::string line) {
    {
        std::lock_guard lk(mutex_);
        queue_.push_back(std::move(line));
        // Counted together with the push, so that queued_ - done_ stays equal to queue_.size().
        ++queued_;
        wantWrite_ = true;
    }
    wake_.notify_all();
}

bool Analytics::Flush() {
    std::unique_lock lk(mutex_);
    if (!initialised_) return queue_.empty();
    const std::uint64_t target = queued_;
    // An attempt already running may have copied the queue before the newest lines came in, so its
    // end proves nothing. With started_ at 3, Flush waits for attempt 4 to finish unless done_
    // reaches the target sooner; a failed attempt 4 also ends the wait, and the result is false.
    const std::uint64_t nextAttempt = started_ + 1;
    wantWrite_ = true;
    wake_.notify_all();
    written_.wait(lk, [&] { return done_ >= target || finished_ >= nextAttempt || stop_; });
    return done_ >= target;
}

bool Analytics::Initialised() const {
    std::lock_guard lk(mutex_);
    return initialised_;
}

std::size_t Analytics::Pending() const {
    std::lock_guard lk(mutex_);
    return queue_.size();
}

void Analytics::WriterLoop() {
    std::unique_lock lk(mutex_);
    for (;;) {
        wake_.wait(lk, [&] { return stop_ || (wantWrite_ && initialised_); });
        // On stop, keep writing while lines remain and the disk takes them.
        if (initialised_ && (wantWrite_ || (stop_ && !queue_.empty()))) {
            // Cleared before the write, so a line queued while the lock is released sets it again
            // and gets another round.
            wantWrite_ = false;
            // After a failure the loop sleeps until the next report or Flush instead of retrying
            // at once. During a stop, a failure falls through to the break, so a broken disk
            // cannot hold up the destructor's join for ever.
            if (WriteBatchLocked(lk) || !stop_) continue;
        }
        if (stop_) break;
    }
    if (!queue_.empty())
        LogError("analytics: " + std::to_string(queue_.size()) + " reports could not be written" +
                 (initialised_ ? " to " + path_ : std::string(" (the service was never initialised)")));
}

// Writes the queued lines with the lock released. Lines are removed only once all their bytes
// are on disk; a line cut short by a failing disk is ended before the retry, so every later line
// still parses.
bool Analytics::WriteBatchLocked(std::unique_lock<std::mutex>& lk) {
    ++started_;
    std::string buf;
    if (tornLine_) buf += '\n';
    const std::size_t prefix = buf.size();
    std::vector<std::size_t> ends; // byte offset after each line
    for (auto& l : queue_) {
        buf += l;
        buf += '\n';
        ends.push_back(buf.size());
    }
    // Copied while the lock is held, because the writing below runs without it.
    const std::string path = path_;
    lk.unlock();

    std::size_t written = 0;
    int err = 0;
    if (ends.size() > 0) {
        std::error_code ec;
        const auto parent = std::filesystem::path(path).parent_path();
        // The error is not looked at here: if the directory is still missing, open fails and
        // supplies the reason.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) err = errno;
        else {
            while (written < buf.size()) {
                // write may take only part of the buffer, so the loop carries on from the first
                // byte not yet written.
                const ssize_t n = ::write(fd, buf.data() + written, buf.size() - written);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    err = errno;
                    break;
                }
                written += std::size_t(n);
            }
            if (::close(fd) != 0 && !err) err = errno;
        }
    }

    lk.lock();
    // Say "ab" and "cd" give ends {3, 6} and the disk takes 4 bytes: one line is done, lastEnd is
    // 3 and tornLine_ becomes true. "cd" stays queued, and the next buffer opens with a line end,
    // leaving the stray "c" on a line of its own.
    std::size_t lines = 0;
    while (lines < ends.size() && ends[lines] <= written) ++lines;
    // Erasing by count relies on lines queued during the write having gone to the back.
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(lines));
    done_ += lines;
    const std::size_t lastEnd = lines ? ends[lines - 1] : prefix;
    // If not even the leading line end got out, the file still ends in the fragment, so tornLine_
    // keeps its value.
    if (written >= prefix) tornLine_ = written > lastEnd;
    if (err) {
        // Logged for the first failure in a row only; the first success after it is logged once as
        // well.
        if (!lastWriteFailed_)
            LogError("analytics: cannot write " + path + " (" + std::strerror(err) + "); " +
                     std::to_string(queue_.size()) + " reports kept for the next try");
    } else if (lastWriteFailed_) {
        LogInfo("analytics: writing " + path + " again");
    }
    lastWriteFailed_ = err != 0;
    // Raised under the same lock as done_, so a woken Flush sees both counts of this attempt.
    ++finished_;
    written_.notify_all();
    return err == 0;
}

} // namespace qv::analytics
