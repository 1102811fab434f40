// Cost of resuming many timed sequences that wait for the next frame.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    long long ticks = 0;
    Sequence Tick() {
        // The loop has no exit, so a started sequence stays alive and adds one tick each time it
        // is resumed.
        while (true) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

void BM_ResumeSequencesWaitingForNextFrame(benchmark::State& state) {
    Engine::ResetForTests();
    Ticker& ticker = SceneManager::CreateObject("ticker").AddComponent<Ticker>();
    const auto count = static_cast<int>(state.range(0));
    // All the sequences run on one component and share its counter, so ticks sums their resumes.
    for (int i = 0; i < count; ++i) ticker.StartSequence(ticker.Tick());
    for (auto _ : state) Engine::RunFrame(1.0f / 60.0f);
    // One iteration is one frame, so 10000 sequences count as 10000 items per frame.
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(ticker.ticks);
    Engine::ResetForTests();
}

}  // namespace

BENCHMARK(BM_ResumeSequencesWaitingForNextFrame)->Arg(10000);
