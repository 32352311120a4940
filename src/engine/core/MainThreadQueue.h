#pragma once
// Hands work from any thread to the frame thread. Services that call back from their own
// threads (the advert network, for one) post here; the frame loop drains once per frame, so the
// game's state is only ever touched on the frame thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

class MainThreadQueue {
public:
    // The constructing thread is taken as the frame thread until BindToCurrentThread says otherwise.
    MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The one queue the engine's frame loop drains; its owner binds it once at start-up.
    static MainThreadQueue& Frame();

    // Makes the calling thread the frame thread.
    void BindToCurrentThread();
    bool IsFrameThread() const;
    std::thread::id FrameThreadId() const;

    // Safe from any thread; the task runs during a later Drain, in posting order.
    void Post(std::function<void()> task);

    // Runs the tasks that were queued when it was called; tasks they post wait for the next
    // Drain, so a task that re-posts itself cannot stall a frame. Only the frame thread may
    // drain: from any other thread it logs an error and runs nothing. If a task throws, the
    // tasks after it stay queued (in order) and the exception goes on to the caller.
    // Returns the number of tasks run.
    std::size_t Drain();

    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::thread::id frameThread_;
};

} // namespace qv
