/*
 * Hands queued jobs to one background thread or to slices of the game thread, and lets a caller
 * who needs a result sooner run the job itself. The queue decides only when a job is tried; the
 * stage inside each DeferredWork decides who runs it, so a job already taken through Finish stays
 * in the queue and is skipped when its turn comes. Jobs run with no lock held, while the queue,
 * mode and stop flag change under the worker's mutex.
 */
#include "engine/platform/LoaderThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <thread>

namespace engine {

bool DeferredWork::RunIfWaiting() {
    {
        std::lock_guard lock(mutex);
        // The test and the change to Running share one lock, so of several callers just one gets
        // past here.
        if (stage != Stage::Waiting) return false;
        stage = Stage::Running;
    }
    work();
    {
        std::lock_guard lock(mutex);
        // Frees what the job captured now, though others may still hold this object.
        work = nullptr;
        stage = Stage::Done;
    }
    done.notify_all();
    return true;
}

// A job must not call Finish on itself: it would find the stage Running and wait for good.
void DeferredWork::Finish() {
    if (RunIfWaiting()) return;
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return stage == Stage::Done; });
}

namespace {

// One queue for both ways: the thread takes from it while the mode is its own, the game
// thread's slices while it is not. The thread starts with the first work it has to do.
class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }

    void Queue(std::shared_ptr<DeferredWork> work) {
        {
            std::lock_guard lock(mutex);
            queued.push_back(std::move(work));
            if (mode == LoaderThread::Mode::OwnThread) StartThread();
        }
        wake.notify_one();
    }

    void SetMode(LoaderThread::Mode wanted) {
        {
            std::lock_guard lock(mutex);
            mode = wanted;
            // Work queued under GameThreadSlices started no thread, so the switch has to.
            if (mode == LoaderThread::Mode::OwnThread && !queued.empty()) StartThread();
        }
        wake.notify_one();
    }

    LoaderThread::Mode Mode() {
        std::lock_guard lock(mutex);
        return mode;
    }

    void RunSlice(double milliseconds) {
        const auto start = std::chrono::steady_clock::now();
        bool first = true;
        // The clock is read only between pieces: with 4 ms and pieces of 3 ms, the second starts
        // at 3 and the slice ends at 6.
        while (first || std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() <
                            milliseconds) {
            first = false;
            std::shared_ptr<DeferredWork> work;
            {
                std::lock_guard lock(mutex);
                if (mode != LoaderThread::Mode::GameThreadSlices || queued.empty()) return;
                work = std::move(queued.front());
                queued.pop_front();
            }
            work->RunIfWaiting();
        }
    }

    // Joining makes the program's end wait for the piece now running.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
    }

private:
    Worker() = default;

    // Under the lock.
    void StartThread() {
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }

    void Run() {
#ifdef SYS_gettid  // a browser build has no thread ids, and runs the work in slices instead
        // Linux keeps a nice value per thread, so this lowers the loader alone; a higher number
        // means lower priority.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        while (true) {
            std::shared_ptr<DeferredWork> work;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock,
                          [this] { return stopping || (mode == LoaderThread::Mode::OwnThread && !queued.empty()); });
                if (stopping) return;
                work = std::move(queued.front());
                queued.pop_front();
            }
            work->RunIfWaiting();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<DeferredWork>> queued;
    LoaderThread::Mode mode = LoaderThread::DEFAULT_MODE;
    bool stopping = false;
    std::thread thread;
};

}  // namespace

void LoaderThread::Queue(std::shared_ptr<DeferredWork> work) { Worker::Instance().Queue(std::move(work)); }
void LoaderThread::SetMode(Mode mode) { Worker::Instance().SetMode(mode); }
LoaderThread::Mode LoaderThread::CurrentMode() { return Worker::Instance().Mode(); }
void LoaderThread::RunSlice(double milliseconds) { Worker::Instance().RunSlice(milliseconds); }

}  // namespace engine
