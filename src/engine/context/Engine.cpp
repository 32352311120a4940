#include "context/Engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qv {
namespace {
// Engines may end in any order (a fixture replacing its host makes the new one before the old
// one ends), so the current one is the newest still alive. Worker threads read it too.
std::mutex g_liveMutex;
std::vector<Engine*> g_live;
std::atomic<Engine*> g_current{nullptr}; // g_live's newest, read on every accessor call
} // namespace

Engine::Engine() : platform(Current().platform) {
    std::lock_guard lock(g_liveMutex);
    g_live.push_back(this);
    g_current = this;
}

Engine::Engine(Default) : installed_(false) {}

Engine::~Engine() {
    if (installed_) {
        std::lock_guard lock(g_liveMutex);
        std::erase(g_live, this);
        g_current = g_live.empty() ? nullptr : g_live.back();
    }
    // Newest state first: a later module may hold on to an earlier one's.
    while (!slots_.empty()) slots_.pop_back();
}

Engine& Engine::Current() {
    if (Engine* e = g_current.load(std::memory_order_acquire)) return *e;
    static Engine fallback{Default{}};
    return fallback;
}

} // namespace qv
