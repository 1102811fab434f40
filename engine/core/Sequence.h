#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
struct SequenceEntry;

// A timed sequence: a coroutine the engine resumes across frames. Start one with
// Component::StartSequence; it runs at once until its first wait. Waits:
//   co_await NextFrame();      resumes in the next frame's sequence phase
//   co_await EndOfFrame();     resumes after this frame's after-frame work
//   co_await Seconds(s);       s seconds of scaled time (stands still while paused)
//   co_await Until(predicate); checked every frame
//   co_await handle;           until another sequence has ended
class Sequence {
public:
    struct promise_type {
        SequenceEntry* entry = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine frame over (to the scheduler).
    Handle Release() {
        Handle released = handle;
        handle = nullptr;
        return released;
    }

private:
    explicit Sequence(Handle h) : handle(h) {}
    Handle handle;
};

// Names a started sequence; stays valid (and reports not running) after the sequence ends.
struct SequenceHandle {
    std::uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    bool IsRunning() const;
    bool operator==(const SequenceHandle&) const = default;

    // Awaiting a handle waits until that sequence has ended.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

// Waits the given seconds of scaled time, at least until the next frame. Reusable: a
// component may keep one and await it again and again.
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the predicate holds, checked once a frame from the next frame on.
struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

// The engine's list of running sequences. Components use their own Start/Stop calls; the
// frame loop drives the two resume phases.
class SequenceScheduler {
public:
    static SequenceHandle Start(Component* owner, std::string name, Sequence sequence);
    static void Stop(SequenceHandle handle);
    static void Stop(const Component* owner, std::string_view name);
    static void StopAll(const Component* owner);
    static bool IsRunning(SequenceHandle handle);
    static bool IsRunning(const Component* owner, std::string_view name);
    static int RunningCount();

    // Frame phase 4: sequences waiting for the next frame, seconds, a condition or another
    // sequence. Frame phase 6: sequences waiting for the end of the frame.
    static void ResumeWaiting();
    static void ResumeEndOfFrame();
    // Ends every sequence (engine reset).
    static void Clear();
};

}  // namespace engine
