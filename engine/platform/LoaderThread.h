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
    explicit DeferredWork(std::function<void()> job) : work(std::move(job)) {}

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

// Where queued work runs: on the loader thread, one piece at a time, below the game thread's
// priority so that working ahead never delays a frame, the first above all; or, in a build
// without threads (the browser's), on the game thread in a slice of each frame. Work still
// queued when the program ends is dropped.
class LoaderThread {
public:
    enum class Mode { OwnThread, GameThreadSlices };
    // The build's choice: slices where there are no threads, the thread everywhere else.
    static constexpr Mode DEFAULT_MODE =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        Mode::GameThreadSlices;
#else
        Mode::OwnThread;
#endif
    // How long a frame's slice may go on starting pieces; one piece is never cut.
    static constexpr double SLICE_MILLISECONDS = 4.0;

    static void Queue(std::shared_ptr<DeferredWork> work);

    // Work queued before a change stays queued and is done the new way.
    static void SetMode(Mode mode);
    static Mode CurrentMode();
    // On the game thread, once a frame: under GameThreadSlices runs queued pieces in order,
    // starting none after `milliseconds` (the first always runs); otherwise does nothing.
    static void RunSlice(double milliseconds = SLICE_MILLISECONDS);
};

}  // namespace engine
