#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

// A piece of loading work done ahead of time: the loader thread runs it in the order it was
// queued while the game goes on, unless the game needs its result first and runs it itself.
// Whoever starts it does it; the other waits for it (Finish) or leaves it.
class DeferredWork {
public:
    explicit DeferredWork(std::function<void()> work) : work(std::move(work)) {}

    // Runs the work unless someone else has begun it; true when this call ran it.
    bool RunIfWaiting();
    // Returns once the work has run, running it here when nobody has begun it. Its results
    // may be read after this.
    void Finish();

private:
    enum class Stage { Waiting, Running, Done };
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::Waiting;
};

// The thread that runs queued work one piece at a time, below the game thread's priority so
// that working ahead never delays a frame, the first above all. Work still queued when the
// program ends is dropped.
class LoaderThread {
public:
    static void Queue(std::shared_ptr<DeferredWork> work);
};

}  // namespace engine
