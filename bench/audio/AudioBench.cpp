// Mixing cost of the audio backends. Run by hand:
//   build/<dir>/bench/audio/bench_audio
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/math/MathUtil.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

constexpr int RATE = 44100;

std::shared_ptr<const AudioClip> Noise(int channels, double seconds) {
    const auto count = static_cast<std::size_t>(seconds * RATE) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> samples(count);
    std::uint32_t state = 12345;
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<std::int16_t>(state >> 18);
    }
    return AudioClip::Create("noise", std::move(samples), channels, RATE);
}

// One iteration mixes one second of audio with `sources` looping voices placed around the
// listener (mono, fully positional, each at its own pitch).
void OpenAlMixOneSecond(benchmark::State& state) {
    Log::SetEcho(false);
    auto backend = OpenAlAudioBackend::OpenLoopback(RATE);
    if (!backend) {
        state.SkipWithError("no ALC_SOFT_loopback");
        return;
    }
    const int sources = static_cast<int>(state.range(0));
    const auto clip = Noise(1, 2.0);
    backend->SetListener({});
    for (int i = 0; i < sources; ++i) {
        VoiceSettings settings;
        const float angle = 2 * PI * static_cast<float>(i) / static_cast<float>(sources);
        settings.position = {6 * std::cos(angle), 0, 6 * std::sin(angle)};
        settings.spatialBlend = 1.0f;
        settings.minDistance = 1.5f;
        settings.loop = true;
        settings.pitch = 0.8f + 0.4f * static_cast<float>(i) / static_cast<float>(sources);
        backend->Start(clip, settings, 0.0);
    }
    constexpr int chunk = 1024;
    std::vector<float> out(2 * chunk);
    for (auto _ : state) {
        for (int done = 0; done < RATE; done += chunk) backend->RenderStereo(out.data(), std::min(chunk, RATE - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("CPU time per second of audio");
}
BENCHMARK(OpenAlMixOneSecond)->Arg(32)->Unit(benchmark::kMillisecond);

// One iteration is the audio service's end of one frame with `sources` playing sources
// (following their objects, advancing, dropping ended voices) on the given backend.
void ServiceFrame(benchmark::State& state, std::unique_ptr<AudioBackend> backend) {
    Log::SetEcho(false);
    Engine::ResetForTests();
    if (!backend) {
        state.SkipWithError("backend missing");
        return;
    }
    AudioService::Instance().SetBackend(std::move(backend));
    const int sources = static_cast<int>(state.range(0));
    const auto clip = AudioClip::Create("quiet", std::vector<std::int16_t>(1000, 0), 1, 1000);
    for (int i = 0; i < sources; ++i) {
        SceneObject& object = SceneManager::CreateObject("speaker");
        object.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        auto& source = object.AddComponent<AudioSource>();
        source.SetClip(clip);
        source.SetLoop(true);
        source.SetSpatialBlend(1.0f);
        source.Play();
    }
    for (auto _ : state) AudioService::Instance().OnFrameEnd(1.0f / 60.0f);
    state.counters["per_source"] =
        benchmark::Counter(static_cast<double>(sources), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::ResetForTests();
    AudioService::Instance().Shutdown();
}

void SilentFrame(benchmark::State& state) { ServiceFrame(state, std::make_unique<SilentAudioBackend>()); }
BENCHMARK(SilentFrame)->Arg(32)->Arg(256);

void OpenAlFrame(benchmark::State& state) { ServiceFrame(state, OpenAlAudioBackend::OpenLoopback(RATE)); }
BENCHMARK(OpenAlFrame)->Arg(32);

}  // namespace
