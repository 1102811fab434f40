// Mixing and streaming cost of the audio backends, and the memory music holds. Run by hand:
//   build/<dir>/bench/audio/bench_audio
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/math/MathUtil.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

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
        benchmark::Counter(static_cast<double>(sources),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::ResetForTests();
    AudioService::Instance().Shutdown();
}

void SilentFrame(benchmark::State& state) { ServiceFrame(state, std::make_unique<SilentAudioBackend>()); }
BENCHMARK(SilentFrame)->Arg(32)->Arg(256);

void OpenAlFrame(benchmark::State& state) { ServiceFrame(state, OpenAlAudioBackend::OpenLoopback(RATE)); }
BENCHMARK(OpenAlFrame)->Arg(32);

const std::string MUSIC = NIGHTWARD_GENERATED_ASSETS_DIR "/Audio/Music/";

// One iteration decodes one ring buffer's worth (4096 frames of stereo) of the menu theme from
// its file, looping: the decoding a stream's refill does.
void StreamReadOneBuffer(benchmark::State& state) {
    Log::SetEcho(false);
    const auto clip = AudioClip::OpenStreamed(MUSIC + "menu_theme.ogg");
    auto stream = clip ? AudioStream::Open(*clip) : nullptr;
    if (!stream) {
        state.SkipWithError("no menu theme (build nightward_assets)");
        return;
    }
    std::vector<std::int16_t> out(OpenAlAudioBackend::STREAM_BUFFER_FRAMES * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream->Read(out.data(), OpenAlAudioBackend::STREAM_BUFFER_FRAMES, true));
    }
    state.SetLabel("4096 frames = 93 ms of sound");
}
BENCHMARK(StreamReadOneBuffer)->Unit(benchmark::kMicrosecond);

// One iteration is the audio update that refills one played ring buffer of the menu theme on the
// loopback device (taking it back, decoding into it, queueing it); the mixing of the buffer's
// frames that lets it be played happens outside the timing.
void OpenAlStreamRefill(benchmark::State& state) {
    Log::SetEcho(false);
    auto backend = OpenAlAudioBackend::OpenLoopback(RATE);
    const auto clip = AudioClip::OpenStreamed(MUSIC + "menu_theme.ogg");
    if (!backend || !clip) {
        state.SkipWithError("no loopback device or no menu theme");
        return;
    }
    backend->SetListener({});
    VoiceSettings settings;
    settings.loop = true;
    backend->Start(clip, settings, 0.0);
    std::vector<float> out(2 * OpenAlAudioBackend::STREAM_BUFFER_FRAMES);
    for (auto _ : state) {
        state.PauseTiming();
        backend->RenderStereo(out.data(), static_cast<int>(OpenAlAudioBackend::STREAM_BUFFER_FRAMES));
        state.ResumeTiming();
        backend->Advance(0.0);
    }
}
BENCHMARK(OpenAlStreamRefill)->Unit(benchmark::kMicrosecond);

// Bytes of decoded sound held while a theme plays, with the other music its scene loads: every
// clip decoded whole (as effects are) against music streamed. Counter "pcm_bytes"; the time is
// that of loading and starting.
void MusicHeldWhilePlaying(benchmark::State& state, std::vector<std::string> themes, bool streamed) {
    Log::SetEcho(false);
    auto backend = OpenAlAudioBackend::OpenLoopback(RATE);
    if (!backend) {
        state.SkipWithError("no loopback device");
        return;
    }
    backend->SetListener({});
    std::size_t held = 0;
    std::vector<float> out(2 * 4096);
    for (auto _ : state) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (const std::string& theme : themes) {
            const std::string path = MUSIC + theme + ".ogg";
            clips.push_back(streamed ? AudioClip::OpenStreamed(path) : AudioClip::Open(path));
            if (!clips.back()) {
                state.SkipWithError(("no " + path).c_str());
                return;
            }
        }
        VoiceSettings settings;
        settings.loop = true;
        const auto voice = backend->Start(clips.front(), settings, 0.0);  // the first one plays
        backend->RenderStereo(out.data(), 4096);
        backend->Advance(0.0);
        // Decoded whole, the others finish decoding on the loader's thread while the level plays.
        for (const auto& clip : clips) clip->Samples();
        held = backend->ResidentBytes();
        for (const auto& clip : clips) held += clip->ResidentBytes();
        backend->Stop(voice);
    }
    state.counters["pcm_bytes"] = static_cast<double>(held);
}
const std::vector<std::string> MENU_MUSIC{"menu_theme", "slideshow_start", "slideshow_final", "titles-theme-1"};
const std::vector<std::string> HOSPITAL_MUSIC{"ambient_02", "morgue_theme", "Monster/monster_intro",
                                              "Monster/monster_track", "final_theme"};
BENCHMARK_CAPTURE(MusicHeldWhilePlaying, menu_whole, MENU_MUSIC, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MusicHeldWhilePlaying, menu_streamed, MENU_MUSIC, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MusicHeldWhilePlaying, hospital_whole, HOSPITAL_MUSIC, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(MusicHeldWhilePlaying, hospital_streamed, HOSPITAL_MUSIC, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
