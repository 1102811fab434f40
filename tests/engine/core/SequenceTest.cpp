/*
 * Checks how sequences, coroutines run by a component, start, wait, resume and end. The fixture
 * resets the engine and adds one Runner; tests start its coroutines through StartSequence, step
 * time with RunFrame and compare the recorded steps or counter. A sequence runs up to its first
 * wait inside the call that starts it, so some results are there before a frame has run.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> steps;
    int counter = 0;
    bool gate = false;

    Sequence Countdown(float seconds) {
        steps.push_back("start");
        co_await Seconds(seconds);
        steps.push_back("done");
    }
    Sequence Ticks() {
        while (true) {
            ++counter;
            co_await NextFrame();
        }
    }
    Sequence Gated() {
        co_await Until([this] { return gate; });
        steps.push_back("gate opened");
    }
    Sequence Outer() {
        steps.push_back("outer start");
        // The inner sequence starts within this expression, and the outer one resumes only once it
        // has ended.
        co_await StartSequence(Countdown(0.1f));
        steps.push_back("outer after inner");
    }
    Sequence StopsItself() {
        steps.push_back("before stop");
        // Called from inside the running sequence: the code still goes on to the next wait, but is
        // not resumed from it.
        StopAllSequences();
        co_await NextFrame();
        steps.push_back("never");
    }
    Sequence DisablesItself() {
        co_await NextFrame();
        SetEnabled(false);
        co_await NextFrame();
        steps.push_back("never");
    }
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        // The pointer is good only until the object is destroyed or the engine is reset.
        runner = &SceneManager::CreateObject("runner").AddComponent<Runner>();
    }
    void TearDown() override { Engine::ResetForTests(); }
    void Frames(int count, float delta = 0.02f) {
        for (int i = 0; i < count; ++i) Engine::RunFrame(delta);
    }
    Runner* runner = nullptr;
};

}  // namespace

TEST_F(Sequences, FirstStepRunsInTheStartingCallAndSecondsCountScaledTime) {
    runner->StartSequence(runner->Countdown(0.5f));
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"start"}));
    Frames(24);
    EXPECT_EQ(runner->steps.size(), 1u);
    Frames(1);  // 25 frames of 0.02 s: exactly 0.5 s, despite float sums
    EXPECT_EQ(runner->steps.back(), "done");

    runner->steps.clear();
    runner->StartSequence(runner->Countdown(0.1f));
    Time::SetTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(runner->steps.size(), 1u) << "a paused game holds its waits";
    Time::SetTimeScale(1.0f);
    // The 100 frames at scale 0 added nothing, so the full 0.1 s is still due: 5 frames of 0.02 s.
    Frames(5);
    EXPECT_EQ(runner->steps.back(), "done");
}

TEST_F(Sequences, StopByNameHandleAndAll) {
    SequenceHandle byHandle = runner->StartSequence(runner->Ticks());
    runner->StartSequence("named", runner->Ticks());
    // Each Ticks counts once as it starts, giving 2; the frame then adds one for each, giving 4.
    EXPECT_EQ(runner->counter, 2);
    Frames(1);
    EXPECT_EQ(runner->counter, 4);
    runner->StopSequence("named");
    EXPECT_FALSE(runner->IsSequenceRunning("named"));
    Frames(1);
    EXPECT_EQ(runner->counter, 5);
    runner->StopSequence(byHandle);
    EXPECT_FALSE(byHandle.IsRunning());
    Frames(1);
    EXPECT_EQ(runner->counter, 5);

    runner->StartSequence(runner->Ticks());
    runner->StartSequence(runner->Ticks());
    runner->StopAllSequences();
    Frames(2);
    // The two new starts took the counter from 5 to 7; once stopped, they add nothing in these
    // frames.
    EXPECT_EQ(runner->counter, 7);
    EXPECT_EQ(SequenceScheduler::RunningCount(), 0);
}

TEST_F(Sequences, DisablingOrDestroyingTheComponentEndsItsSequences) {
    runner->StartSequence(runner->Ticks());
    runner->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(runner->counter, 1);
    EXPECT_FALSE(runner->StartSequence(runner->Ticks()).IsValid()) << "no sequence starts on a disabled component";

    runner->SetEnabled(true);
    runner->StartSequence(runner->DisablesItself());
    runner->StartSequence(runner->StopsItself());
    Frames(3);
    EXPECT_EQ(std::count(runner->steps.begin(), runner->steps.end(), "never"), 0);

    runner->SetEnabled(true);
    runner->StartSequence(runner->Ticks());
    SceneManager::Destroy(&runner->Object());
    // Destruction is carried out at the end of a frame, so one must run first. After it, runner
    // must not be used.
    Frames(1);
    EXPECT_EQ(SequenceScheduler::RunningCount(), 0);
}

TEST_F(Sequences, ConditionsAndAwaitingAnotherSequence) {
    runner->StartSequence(runner->Gated());
    Frames(3);
    EXPECT_TRUE(runner->steps.empty());
    runner->gate = true;
    Frames(1);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"gate opened"}));

    runner->steps.clear();
    runner->StartSequence(runner->Outer());
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"outer start", "start"}));
    Frames(5);
    // The fifth frame ends the inner wait, and both "done" and the outer sequence's last step come
    // in it: 2 steps become 4.
    EXPECT_EQ(runner->steps.size(), 4u);
    EXPECT_EQ(runner->steps.back(), "outer after inner");
}
