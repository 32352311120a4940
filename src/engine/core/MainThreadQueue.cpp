/*
 * Collects tasks from any thread under a mutex and runs them on one bound thread. Drain swaps the
 * queue into a local batch and runs it with the mutex released, so a task can call Post without
 * deadlock. If a task throws, those not yet run go back to the queue.
 */
#include "core/MainThreadQueue.h"

#include "core/Log.h"

namespace qv {

MainThreadQueue::MainThreadQueue() : frameThread_(std::this_thread::get_id()) {}

MainThreadQueue& MainThreadQueue::Frame() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::BindToCurrentThread() {
    std::lock_guard lock(mutex_);
    frameThread_ = std::this_thread::get_id();
}

bool MainThreadQueue::IsFrameThread() const {
    std::lock_guard lock(mutex_);
    return frameThread_ == std::this_thread::get_id();
}

std::thread::id MainThreadQueue::FrameThreadId() const {
    std::lock_guard lock(mutex_);
    return frameThread_;
}

void MainThreadQueue::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        if (frameThread_ != std::this_thread::get_id()) {
            LogError("MainThreadQueue: Drain called off the frame thread; nothing run");
            return 0;
        }
        batch.swap(tasks_);
    }
    std::size_t ran = 0;
    try {
        while (!batch.empty()) {
            auto task = std::move(batch.front());
            // Popped before it runs, so a task that throws is not put back and run again.
            batch.pop_front();
            ++ran;
            task();
        }
    } catch (...) {
        // Put the untouched rest back in front of anything posted meanwhile.
        std::lock_guard lock(mutex_);
        // Going back to front keeps the order: with B, C left and D posted meanwhile, C then B go
        // in front, giving B, C, D.
        while (!batch.empty()) {
            tasks_.push_front(std::move(batch.back()));
            batch.pop_back();
        }
        throw;
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

} // namespace qv
