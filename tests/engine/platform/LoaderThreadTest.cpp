// Queued loading work on the game thread in slices (a build without threads) and handed back to
// the loader thread; either way each piece runs once, and a result needed early is there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/LoaderThread.h"

using namespace engine;

namespace {

// Each piece appends its id to `ran`, so that list shows both which pieces ran and in what order.
// It needs no lock, as in this mode the pieces run on the test's own thread.
class GameThreadSlices : public ::testing::Test {
protected:
    void SetUp() override { LoaderThread::SetMode(LoaderThread::Mode::GameThreadSlices); }
    void TearDown() override {
        // Pieces hold `this`, so leftovers are run before the fixture goes away, and before the
        // mode changes, which could hand them to the loader thread.
        LoaderThread::RunSlice(1e9);
        LoaderThread::SetMode(LoaderThread::DEFAULT_MODE);
    }
    std::shared_ptr<DeferredWork> Piece(int id, std::chrono::milliseconds takes = {}) {
        return std::make_shared<DeferredWork>([this, id, takes] {
            std::this_thread::sleep_for(takes);
            ran.push_back(id);
        });
    }
    std::vector<int> ran;
};

TEST_F(GameThreadSlices, QueuedWorkWaitsForTheFramesSlicesAndRunsInOrder) {
    for (int id = 1; id <= 3; ++id) LoaderThread::Queue(Piece(id));
    // Time enough for a thread, if there were one, to take the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ran.empty()) << "no thread takes the work";
    LoaderThread::RunSlice();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(GameThreadSlices, ASliceStartsNoPieceOnceItsTimeIsSpentButAlwaysRunsOne) {
    LoaderThread::Queue(Piece(1));
    LoaderThread::Queue(Piece(2, std::chrono::milliseconds(30)));
    LoaderThread::Queue(Piece(3));
    LoaderThread::Queue(Piece(4));
    // With no time at all, piece 1 still runs. The slice of 20 then starts piece 2, which sleeps
    // 30 ms and uses it up, so piece 3 has to wait for the last call.
    LoaderThread::RunSlice(0);
    EXPECT_EQ(ran, (std::vector<int>{1})) << "a frame with no time left still gets one piece on";
    LoaderThread::RunSlice(20);
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "a piece that outlasts the slice is the slice's last";
    LoaderThread::RunSlice(1e9);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(GameThreadSlices, WorkNeededBeforeItsTurnRunsAtOnceAndOnlyOnce) {
    const auto first = Piece(1);
    const auto second = Piece(2);
    LoaderThread::Queue(first);
    LoaderThread::Queue(second);
    // Finish runs the piece on the spot, ahead of piece 1. The slice afterwards must not run it
    // again although it was queued.
    second->Finish();
    EXPECT_EQ(ran, (std::vector<int>{2}));
    LoaderThread::RunSlice();
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

TEST_F(GameThreadSlices, WorkQueuedForSlicesGoesToTheThreadWhenTheModeChanges) {
    // Atomic, and used in place of `ran`, because these pieces finish on the loader thread while
    // the test reads the count.
    std::atomic<int> done = 0;
    for (int i = 0; i < 3; ++i) LoaderThread::Queue(std::make_shared<DeferredWork>([&done] { ++done; }));
    LoaderThread::SetMode(LoaderThread::Mode::OwnThread);
    EXPECT_EQ(LoaderThread::CurrentMode(), LoaderThread::Mode::OwnThread);
    LoaderThread::RunSlice();  // does nothing now
    // Waits up to 5 seconds (500 times 10 ms), but stops as soon as all three are done.
    for (int wait = 0; wait < 500 && done < 3; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(done, 3) << "the thread took over what the slices had not done";
}

}  // namespace
