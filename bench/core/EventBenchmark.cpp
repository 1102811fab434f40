// Raising an event against the plain alternative: a loop over a vector of std::function. Both
// run the same trivial handler body on the same receivers, so the difference is the cost of the
// event itself (list read, raise bookkeeping, dispatch). Run by hand:
//   bench_core --benchmark_filter=Raise
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/Event.h"

namespace {

struct Counter {
    int hits = 0;
    void OnRaise(int amount) { hits += amount; }
};

void RaiseEvent(benchmark::State& state) {
    const auto handlers = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> counters(handlers);
    engine::Event<int> event;
    for (auto& counter : counters) event.Subscribe(&counter, &Counter::OnRaise);
    for (auto _ : state) {
        event.Invoke(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters.data());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(handlers));
}

// The same with the method built into the call (Subscribe<&Counter::OnRaise>).
void RaiseEventFixedMethod(benchmark::State& state) {
    const auto handlers = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> counters(handlers);
    engine::Event<int> event;
    for (auto& counter : counters) event.Subscribe<&Counter::OnRaise>(&counter);
    for (auto _ : state) {
        event.Invoke(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters.data());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(handlers));
}

void RaiseFunctionVector(benchmark::State& state) {
    const auto handlers = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> counters(handlers);
    std::vector<std::function<void(int)>> functions;
    for (auto& counter : counters) {
        functions.emplace_back([&counter](int amount) { counter.OnRaise(amount); });
    }
    for (auto _ : state) {
        for (const auto& function : functions) function(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters.data());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(handlers));
}

BENCHMARK(RaiseEvent)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseEventFixedMethod)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(RaiseFunctionVector)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
