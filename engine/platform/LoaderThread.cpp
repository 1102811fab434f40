/*
 * Runs loading work on one background thread, with each DeferredWork's stage deciding who executes
 * it. Queue hands a shared piece to the Worker, whose loop claims it through RunIfWaiting; a
 * caller that needs the result sooner uses Finish, which makes the same claim. The first Queue
 * call starts the thread, and program exit stops and joins it.
 */
#include "engine/platform/LoaderThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <thread>

namespace engine {

bool DeferredWork::RunIfWaiting() {
    {
        std::lock_guard lock(mutex);
        if (stage != Stage::Waiting) return false;
        stage = Stage::Running;
    }
    // Runs without the lock, so another thread's RunIfWaiting returns false at once and Finish can
    // sleep on the condition.
    work();
    {
        std::lock_guard lock(mutex);
        // Frees whatever the function captured, even while someone still holds this object.
        work = nullptr;
        stage = Stage::Done;
    }
    done.notify_all();
    return true;
}

void DeferredWork::Finish() {
    if (RunIfWaiting()) return;
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return stage == Stage::Done; });
}

namespace {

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
        }
        wake.notify_one();
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

private:
    Worker() : thread([this] { Run(); }) {}

    void Run() {
        // Given a thread id, Linux lowers this thread alone, not the whole process.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        while (true) {
            std::shared_ptr<DeferredWork> work;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queued.empty(); });
                // Tested before the queue is touched, so waiting pieces are dropped at exit; one
                // already running finishes before the join returns.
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
    bool stopping = false;
    std::thread thread;  // last: it starts once everything above is made
};

}  // namespace

void LoaderThread::Queue(std::shared_ptr<DeferredWork> work) { Worker::Instance().Queue(std::move(work)); }

}  // namespace engine
