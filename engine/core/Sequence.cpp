/*
 * Keeps a list of started coroutines and resumes each when its current wait is over. Start takes
 * the frame out of a Sequence, registers an entry and runs it to its first suspension. The
 * await_suspend methods write the kind of wait and a frame and phase stamp into that entry, and
 * the two resume passes read them back to decide what is due. Ending a sequence frees its
 * coroutine but leaves the entry listed until Compact runs at the end of a pass, so the indexes a
 * pass walks by do not shift under it.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

enum class WaitKind : std::uint8_t { Nothing, NextFrame, EndOfFrame, Seconds, Until, Sequence };

struct SequenceEntry {
    Sequence::Handle coroutine;
    // Only compared, never dereferenced here.
    const Component* owner = nullptr;
    std::string name;
    std::uint64_t id = 0;
    WaitKind wait = WaitKind::Nothing;
    std::int64_t suspendStamp = 0;  // frame * phases + phase, when it last suspended
    double deadline = 0.0;          // scaled time, for Seconds
    std::function<bool()> condition;
    std::uint64_t awaited = 0;
    bool running = false;
    // Set when a stop arrives while the body runs, or when the body throws. The sequence counts as
    // not running from then on, though its frame lives until Resume gets control back.
    bool stopped = false;
    bool finished = false;
};

namespace {

struct SchedulerState {
    // Held by pointer because byId and each coroutine's promise keep raw pointers to entries,
    // which must survive growth of the vector.
    std::vector<std::unique_ptr<SequenceEntry>> entries;
    std::unordered_map<std::uint64_t, SequenceEntry*> byId;
    std::uint64_t nextId = 0;
    bool needsCompaction = false;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// Float frame times summed over many frames fall a hair short of the exact sum; a wait that
// is due within this margin is treated as due, so a 0.5 s wait at 0.02 s frames takes 25.
constexpr double DEADLINE_MARGIN = 1e-5;

// Marks the entry before destroying the frame, since destructors of the coroutine's locals may
// call back into Stop; a second call then returns early.
void Finish(SequenceEntry& entry) {
    if (entry.finished) return;
    entry.finished = true;
    if (entry.coroutine) {
        entry.coroutine.destroy();
        entry.coroutine = nullptr;
    }
    entry.condition = nullptr;
    State().needsCompaction = true;
}

void Resume(SequenceEntry& entry) {
    entry.running = true;
    // Cleared before resuming, because the next co_await inside the body writes the new wait.
    entry.wait = WaitKind::Nothing;
    entry.coroutine.resume();
    entry.running = false;
    if (entry.stopped || entry.coroutine.done()) Finish(entry);
}

void Compact() {
    SchedulerState& state = State();
    if (!state.needsCompaction) return;
    state.needsCompaction = false;
    auto& entries = state.entries;
    // Ids are dropped first, while the finished entries still exist; the erase below frees them
    // and would leave byId dangling.
    for (const auto& entry : entries) {
        if (entry->finished) state.byId.erase(entry->id);
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return entry->finished; }),
                  entries.end());
}

// Relies on Start having set the promise's entry before the first resume.
SequenceEntry& EntryOf(Sequence::Handle waiting) { return *waiting.promise().entry; }

void Suspend(Sequence::Handle waiting, WaitKind kind) {
    SequenceEntry& entry = EntryOf(waiting);
    entry.wait = kind;
    entry.suspendStamp = Time::PhaseStamp();
}

}  // namespace

void Sequence::promise_type::unhandled_exception() noexcept {
    Log::Error("Sequence '" + (entry ? entry->name : std::string()) + "' ended by an exception");
    if (entry) entry->stopped = true;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    // Self-assignment would otherwise destroy the frame being kept. Clearing the source leaves one
    // owner for the frame.
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle) handle.destroy();
}

bool SequenceHandle::IsRunning() const { return SequenceScheduler::IsRunning(*this); }

void SequenceHandle::await_suspend(Sequence::Handle waiting) const noexcept {
    Suspend(waiting, WaitKind::Sequence);
    EntryOf(waiting).awaited = id;
}

void NextFrame::await_suspend(Sequence::Handle waiting) const noexcept { Suspend(waiting, WaitKind::NextFrame); }

void EndOfFrame::await_suspend(Sequence::Handle waiting) const noexcept { Suspend(waiting, WaitKind::EndOfFrame); }

void Seconds::await_suspend(Sequence::Handle waiting) const noexcept {
    Suspend(waiting, WaitKind::Seconds);
    // Seconds(0) gives a deadline of now, yet still waits for a later frame because of the stamp
    // test in ResumeWaiting.
    EntryOf(waiting).deadline = Time::TimeSinceStart() + static_cast<double>(seconds);
}

void Until::await_suspend(Sequence::Handle waiting) const noexcept {
    Suspend(waiting, WaitKind::Until);
    EntryOf(waiting).condition = predicate;
}

SequenceHandle SequenceScheduler::Start(Component* owner, std::string name, Sequence sequence) {
    SchedulerState& state = State();
    Sequence::Handle coroutine = sequence.Release();
    // A Sequence already moved from or released has no frame; the returned handle has id 0, which
    // no entry gets as ids start at 1.
    if (!coroutine) return {};
    auto entry = std::make_unique<SequenceEntry>();
    entry->coroutine = coroutine;
    entry->owner = owner;
    entry->name = std::move(name);
    entry->id = ++state.nextId;
    coroutine.promise().entry = entry.get();
    SequenceEntry& started = *entry;
    state.byId.emplace(started.id, &started);
    state.entries.push_back(std::move(entry));
    const SequenceHandle handle{started.id};
    // Runs last, so the body can already be found by id, owner or name during its first step. It
    // may finish here, and the returned handle then reports not running.
    Resume(started);
    return handle;
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    const auto found = State().byId.find(handle.id);
    if (found == State().byId.end()) return;
    SequenceEntry& entry = *found->second;
    // A sequence cannot free its own frame while it runs: it ends at its next wait.
    if (entry.running) {
        entry.stopped = true;
    } else {
        Finish(entry);
    }
}

void SequenceScheduler::Stop(const Component* owner, std::string_view name) {
    for (const auto& entry : State().entries) {
        if (entry->owner == owner && entry->name == name && !entry->finished) Stop(SequenceHandle{entry->id});
    }
}

void SequenceScheduler::StopAll(const Component* owner) {
    for (const auto& entry : State().entries) {
        if (entry->owner == owner && !entry->finished) Stop(SequenceHandle{entry->id});
    }
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) {
    const auto found = State().byId.find(handle.id);
    // An id no longer in the map counts as ended, so awaiting an old or default handle continues
    // without suspending.
    return found != State().byId.end() && !found->second->finished && !found->second->stopped;
}

bool SequenceScheduler::IsRunning(const Component* owner, std::string_view name) {
    for (const auto& entry : State().entries) {
        if (entry->owner == owner && entry->name == name && !entry->finished && !entry->stopped) return true;
    }
    return false;
}

int SequenceScheduler::RunningCount() {
    int count = 0;
    for (const auto& entry : State().entries) count += (!entry->finished && !entry->stopped) ? 1 : 0;
    return count;
}

void SequenceScheduler::ResumeWaiting() {
    SchedulerState& state = State();
    const std::int64_t frameStart = Time::FrameStartStamp();
    const double now = Time::TimeSinceStart();
    // Sequences started during this pass run their first steps at once and wait for later
    // frames, so only those present at the start are looked at.
    const std::size_t count = state.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceEntry& entry = *state.entries[i];
        if (entry.finished || entry.running) continue;
        bool due = false;
        switch (entry.wait) {
            // A stamp below the frame's start means the wait began in an earlier frame: with a
            // stamp of 34, a start of 30 is not due but a start of 40 is.
            case WaitKind::NextFrame: due = entry.suspendStamp < frameStart; break;
            case WaitKind::Seconds:
                // A 0.5 s wait begun at 2.0 has deadline 2.5; at 2.499995 the margin lifts the
                // time to 2.500005, so it is due.
                due = entry.suspendStamp < frameStart && now + DEADLINE_MARGIN >= entry.deadline;
                break;
            case WaitKind::Until: due = entry.suspendStamp < frameStart && entry.condition && entry.condition(); break;
            case WaitKind::Sequence: due = !IsRunning(SequenceHandle{entry.awaited}); break;
            case WaitKind::EndOfFrame:
            case WaitKind::Nothing: break;
        }
        // The condition may have stopped this very sequence.
        if (due && !entry.finished && !entry.stopped) Resume(entry);
    }
    // A sequence that ended in this pass releases those awaiting it in the same frame, even
    // when they stand earlier in the list.
    for (bool resumedAny = true; resumedAny;) {
        resumedAny = false;
        for (std::size_t i = 0; i < count; ++i) {
            SequenceEntry& entry = *state.entries[i];
            if (entry.finished || entry.running || entry.stopped || entry.wait != WaitKind::Sequence) continue;
            if (IsRunning(SequenceHandle{entry.awaited})) continue;
            Resume(entry);
            resumedAny = true;
        }
    }
    Compact();
}

void SequenceScheduler::ResumeEndOfFrame() {
    SchedulerState& state = State();
    const std::int64_t endStamp = Time::PhaseStamp();
    const std::size_t count = state.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceEntry& entry = *state.entries[i];
        if (entry.finished || entry.running || entry.wait != WaitKind::EndOfFrame) continue;
        // A sequence that began this wait during the current phase has an equal stamp and is left
        // for a later frame.
        if (entry.suspendStamp < endStamp) Resume(entry);
    }
    Compact();
}

void SequenceScheduler::Clear() {
    SchedulerState& state = State();
    for (const auto& entry : state.entries) {
        if (entry->coroutine && !entry->running) {
            // The entry's handle does not own the frame, so clearing the list alone would not free
            // it.
            entry->coroutine.destroy();
            entry->coroutine = nullptr;
        }
        entry->finished = true;
    }
    state.entries.clear();
    // nextId keeps counting, so a handle from before the reset cannot match a sequence started
    // after it.
    state.byId.clear();
    state.needsCompaction = false;
}

}  // namespace engine
