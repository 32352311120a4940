#pragma once
// The analytics service: events go, one JSON object per line, to a local file
// (<data dir>/analytics.jsonl). A background writer does the disk work, so reporting never
// makes a frame wait; Flush() (and the destructor) waits until everything reported is written.
//
// Line shapes ("time" is UTC, ISO 8601 with milliseconds; "level" is the last SetLevel, 0 before):
//   {"type":"init","time":..,"user":..,"client_id":..,"channel":..,"version":..,"home_region":true}
//   {"type":"level","time":..,"user":..,"level":3}
//   {"type":"event","time":..,"user":..,"level":3,"name":"shop_open","properties":{"tab":"bows"}}
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv::analytics {

// Alternating keys and values to a map: a dangling last key (odd length) is dropped, and a key
// that occurs twice keeps its last value.
std::map<std::string, std::string> ArrayToDict(const std::vector<std::string>& keysAndValues);

// <dataDir>/analytics.jsonl
std::string DefaultPath(const std::string& dataDir);

class Analytics {
public:
    Analytics();
    ~Analytics(); // writes everything reported, then stops the writer
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Starts the service, writing to `path` (appended to). Reports made before it are kept and
    // written once it has run. A second Init is logged and ignored.
    void Init(const std::string& clientId, const std::string& channel, const std::string& version, bool homeRegion,
              const std::string& userId, const std::string& path);
    void SetUserId(const std::string& userId); // for the reports that follow
    void SetLevel(int level);
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties = {});
    // `propertiesJson` must be a JSON object; anything else is logged and kept, as text, under
    // "properties_text", with "properties":{}.
    void TrackEventJson(const std::string& name, std::string_view propertiesJson);

    // Waits until every report made before the call is on disk. False when the file could not
    // be written (the reports stay queued and are tried again on the next write).
    bool Flush();

    bool Initialised() const;
    std::size_t Pending() const; // reports not yet written

private:
    void Enqueue(std::string line); // a JSON object without its line end
    void WriterLoop();
    bool WriteBatchLocked(std::unique_lock<std::mutex>& lk);

    mutable std::mutex mutex_;
    std::condition_variable wake_;    // the writer: new lines, a flush, or stop
    std::condition_variable written_; // Flush: the writer finished a batch
    std::deque<std::string> queue_;
    std::uint64_t queued_ = 0;   // lines ever queued
    std::uint64_t done_ = 0;     // lines ever written
    std::uint64_t started_ = 0;  // write attempts begun
    std::uint64_t finished_ = 0; // write attempts ended (Flush waits for one begun after its call)
    bool wantWrite_ = false;
    bool tornLine_ = false; // the file ends in part of a line (a write failed midway)
    bool lastWriteFailed_ = false;
    bool stop_ = false;
    bool initialised_ = false;
    std::string path_;
    std::string user_;
    int level_ = 0;
    std::thread writer_;
};

} // namespace qv::analytics
