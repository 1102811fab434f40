#include "engine/audio/OpenAlAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/core/StderrCapture.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* Context(void* context) { return static_cast<ALCcontext*>(context); }

// OpenAL's frame is right-handed (forward is -z); ours is left-handed (forward is +z).
void ToOpenAl(Vector3 v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// A source may be placed only with a mono buffer; flat voices keep the clip's own channels.
std::shared_ptr<const AudioClip> ClipAsPlayed(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    return settings.spatialBlend > 0.0f ? clip->Mono() : clip;
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDefaultDevice() {
    // Without a sound card the sound library and the system's audio layer print a dozen lines of
    // their own; the player needs one, so theirs go to the log file only.
    StderrCapture libraryNoise;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    for (const std::string& line : libraryNoise.Finish()) Log::Debug("Audio library: " + line);
    if (device == nullptr) {
        Log::Warning("Audio: no sound device could be opened; the game goes on without sound");
        return nullptr;
    }
    if (context == nullptr) {
        Log::Warning("Audio: the sound device refused a mixing context (error " + std::to_string(alcGetError(device)) + ")");
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context, false, rate));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        Log::Warning("Audio: the OpenAL library has no loopback rendering (ALC_SOFT_loopback)");
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (openLoopback == nullptr || formatSupported == nullptr) {
        Log::Warning("Audio: the OpenAL loopback functions are missing");
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr) {
        Log::Warning("Audio: the OpenAL loopback device could not be opened");
        return nullptr;
    }
    if (formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        Log::Warning("Audio: the OpenAL loopback device cannot render stereo floats at " + std::to_string(sampleRate) + " Hz");
        alcCloseDevice(device);
        return nullptr;
    }
    // Head-related filtering would colour the channels; tests want plain panning.
    const bool hasHrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
    std::vector<ALCint> attributes{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, sampleRate};
    if (hasHrtf) {
        attributes.push_back(ALC_HRTF_SOFT);
        attributes.push_back(ALC_FALSE);
    }
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr) {
        Log::Warning("Audio: the OpenAL loopback device refused a mixing context");
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context, true, sampleRate));
}

OpenAlAudioBackend::OpenAlAudioBackend(void* device_, void* context_, bool loopback_, int sampleRate_)
    : device(device_), context(context_), loopback(loopback_), sampleRate(sampleRate_) {
    MakeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    MakeCurrent();
    StopAll();
    if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
    for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context));
    alcCloseDevice(Device(device));
}

void OpenAlAudioBackend::MakeCurrent() const {
    // Tests may hold more than one backend; calls go to the current context, so claim it.
    if (alcGetCurrentContext() != Context(context)) alcMakeContextCurrent(Context(context));
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // A dead clip's address was reused by a new one: its buffer holds the wrong sound.
        alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, clip->Samples().data(),
                 static_cast<ALsizei>(clip->Samples().size() * sizeof(std::int16_t)), clip->SampleRate());
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Error("Audio: OpenAL could not take clip '" + clip->Name() + "' (error " + std::to_string(error) + ")");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

unsigned OpenAlAudioBackend::TakeSource() {
    if (!freeSources.empty()) {
        const unsigned source = freeSources.back();
        freeSources.pop_back();
        return source;
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!warnedOutOfSources) {
            Log::Warning("Audio: OpenAL has no free source; further sounds are dropped while " +
                         std::to_string(voices.size()) + " play");
            warnedOutOfSources = true;
        }
        return 0;
    }
    alSourcef(source, AL_MAX_GAIN, 8.0f);
    return source;
}

void OpenAlAudioBackend::ReleaseSource(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeSources.push_back(source);
}

void OpenAlAudioBackend::Apply(unsigned source, const VoiceSettings& settings) const {
    alSourcef(source, AL_GAIN, std::max(0.0f, settings.gain));
    alSourcef(source, AL_PITCH, std::max(0.01f, settings.pitch));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    if (settings.spatialBlend <= 0.0f) {
        // Flat: heard at the listener, unattenuated.
        const ALfloat origin[3] = {0, 0, 0};
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source, AL_POSITION, origin);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        return;
    }
    // A partial blend keeps the direction and scales how much distance attenuates.
    ALfloat position[3];
    ToOpenAl(settings.position, position);
    const float reference = std::max(0.001f, settings.minDistance);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, position);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_MAX_DISTANCE, std::max(reference, settings.maxDistance));
    alSourcef(source, AL_ROLLOFF_FACTOR, std::min(1.0f, settings.spatialBlend));
}

AudioBackend::VoiceId OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                                const VoiceSettings& settings, double startOffset) {
    if (!clip || clip->FrameCount() == 0) return NO_VOICE;
    MakeCurrent();
    std::shared_ptr<const AudioClip> played = ClipAsPlayed(clip, settings);
    double offset = std::max(0.0, startOffset);
    if (offset >= played->Length()) {
        if (!settings.loop) return NO_VOICE;
        offset = std::fmod(offset, played->Length());
    }
    const ALuint buffer = BufferFor(played);
    if (buffer == 0) return NO_VOICE;
    const ALuint source = TakeSource();
    if (source == 0) return NO_VOICE;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, settings);
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(offset * played->SampleRate()));
    alSourcePlay(source);
    const VoiceId id = nextVoice++;
    if (nextVoice == NO_VOICE) nextVoice = 1;
    voices[id] = Voice{source, std::move(played)};
    return id;
}

void OpenAlAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    Apply(it->second.source, settings);
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    ReleaseSource(it->second.source);
    voices.erase(it);
}

void OpenAlAudioBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(it->second.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(it->second.source);
}

bool OpenAlAudioBackend::IsAlive(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) return false;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenAlAudioBackend::Position(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) return 0.0;
    MakeCurrent();
    ALint sample = 0;
    alGetSourcei(it->second.source, AL_SAMPLE_OFFSET, &sample);
    return static_cast<double>(sample) / it->second.clip->SampleRate();
}

void OpenAlAudioBackend::SetListener(const ListenerSettings& listener) {
    MakeCurrent();
    ALfloat position[3];
    ToOpenAl(listener.position, position);
    ALfloat orientation[6];
    ToOpenAl(listener.forward, orientation);
    ToOpenAl(listener.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(listener.volume, 0.0f, 1.0f));
}

void OpenAlAudioBackend::Advance(double) {
    MakeCurrent();
    // Voices that reached their end give their source back for the next sound.
    for (auto it = voices.begin(); it != voices.end();) {
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            ReleaseSource(it->second.source);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    if (++framesSinceSweep >= 120) {
        framesSinceSweep = 0;
        ReleaseUnusedBuffers();
    }
}

void OpenAlAudioBackend::ReleaseUnusedBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlAudioBackend::StopAll() {
    MakeCurrent();
    for (auto& [id, voice] : voices) ReleaseSource(voice.source);
    voices.clear();
}

void OpenAlAudioBackend::RenderStereo(float* output, int frames) {
    if (!loopback || frames <= 0) return;
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render == nullptr) return;
    MakeCurrent();
    render(Device(device), output, frames);
}

}  // namespace engine
