/*
 * Plays clips through OpenAL, either on the default sound device or on a loopback device whose
 * output is rendered into memory on request. A voice pairs an OpenAL source with a clip: a
 * resident clip plays from one buffer shared by its voices, a streamed one from a ring of small
 * buffers refilled from its file. Start hands out an id, and the later calls look that id up and
 * do nothing when the voice has gone. Advance must run regularly, as it refills the streams,
 * returns the sources of ended voices to a pool and now and then deletes buffers whose clips have
 * died. The private helpers expect the OpenAL context to be current already, which the public
 * calls see to.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/core/StderrCapture.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (emscripten's, over Web Audio) has no extensions header and no loopback
// rendering; there a loopback device is refused like any library that lacks it.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define NIGHTWARD_OPENAL_LOOPBACK 1
#else
#define NIGHTWARD_OPENAL_LOOPBACK 0
#endif

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// The constructor takes the device and context as void pointers; these two turn them back for the
// OpenAL calls.
ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* Context(void* context) { return static_cast<ALCcontext*>(context); }

// OpenAL's frame is right-handed (forward is -z); ours is left-handed (forward is +z).
void ToOpenAl(Vector3 v, ALfloat* out) {
    // Used for positions and directions alike: our forward (0, 0, 1) becomes (0, 0, -1), which is
    // forward for OpenAL. Only z changes sign.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// A source may be placed only with a mono buffer; flat voices keep the clip's own channels.
std::shared_ptr<const AudioClip> ClipAsPlayed(const std::shared_ptr<const AudioClip>& clip,
                                              const VoiceSettings& settings) {
    return settings.spatialBlend > 0.0f ? clip->Mono() : clip;
}

}  // namespace

// Returns null after one warning when there is no device or no context, so the caller must be
// ready to go on without this backend.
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
        // The error is read before the device is closed, since the handle means nothing
        // afterwards.
        Log::Warning("Audio: the sound device refused a mixing context (error " + std::to_string(alcGetError(device)) +
                     ")");
        alcCloseDevice(device);
        return nullptr;
    }
    // The device mixes at a rate of its own choosing, so it is asked for rather than set.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context, false, rate));
}

// Opens a device that makes no sound by itself: it mixes only when RenderStereo asks. Each thing
// needed (the extension, its functions, the format, the context) is checked in turn, and a failure
// gives one warning and null, closing the device if it was open by then.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate) {
#if !NIGHTWARD_OPENAL_LOOPBACK
    (void)sampleRate;
    Log::Warning("Audio: the OpenAL library has no loopback rendering (ALC_SOFT_loopback)");
    return nullptr;
#else
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        Log::Warning("Audio: the OpenAL library has no loopback rendering (ALC_SOFT_loopback)");
        return nullptr;
    }
    // Extension functions are looked up at run time, because the library linked at the moment may
    // not have them even if the header declares them.
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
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
    // RenderStereo writes interleaved stereo floats, so a device that cannot give exactly that at
    // this rate is of no use.
    if (formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        Log::Warning("Audio: the OpenAL loopback device cannot render stereo floats at " + std::to_string(sampleRate) +
                     " Hz");
        alcCloseDevice(device);
        return nullptr;
    }
    // Head-related filtering would colour the channels; tests want plain panning.
    const bool hasHrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
    // The list holds pairs of a key and its value, and the single 0 pushed last ends it; anything
    // added must come as a pair before that 0.
    std::vector<ALCint> attributes{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT,           ALC_FREQUENCY,   sampleRate};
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
#endif
}

// Takes ownership of both handles; the destructor frees them.
OpenAlAudioBackend::OpenAlAudioBackend(void* device_, void* context_, bool loopback_, int sampleRate_)
    : device(device_), context(context_), loopback(loopback_), sampleRate(sampleRate_) {
    // The distance model and Doppler factor belong to the current context, so this one must be
    // claimed before they are set.
    MakeCurrent();
    // With this model the gain is reference / (reference + rolloff * (distance - reference)), the
    // distance being held between the reference and maximum distance. For a reference of 1 and a
    // distance of 10, a rolloff of 1 gives 0.1 and a rolloff of 0.5 about 0.18. Apply relies on
    // this to turn a partial blend into weaker attenuation.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    MakeCurrent();
    // The order matters: StopAll detaches the buffers and puts the voices' sources into
    // freeSources, so the next line deletes those too, and only then can the buffers go, as OpenAL
    // refuses to delete one still attached to a source. The context follows, and the device last.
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

// Gives the OpenAL buffer holding this clip's samples, uploading them on first use; 0 after an
// error line when OpenAL refuses them. The cache is keyed by the clip's address and does not keep
// the clip alive. Only for resident clips: Start sends streamed ones to StartStream before this.
unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // A dead clip's address was reused by a new one: its buffer holds the wrong sound.
        alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    ALuint buffer = 0;
    // Clears any error left by an earlier call, so the check below reports only on this upload.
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
    buffers[clip.get()] = Buffer{clip, buffer, clip->ResidentBytes()};
    return buffer;
}

// Reuses a pooled source or makes a new one; 0 when OpenAL has none left. A pooled source still
// carries settings of its last voice, so the caller must set what it depends on. A caller that
// then fails has to push the source back itself.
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
    // OpenAL holds a source's gain to at most 1 by default; the higher limit lets gains above 1
    // through.
    alSourcef(source, AL_MAX_GAIN, 8.0f);
    return source;
}

// Frees what the voice holds in OpenAL but leaves it in `voices`; the caller must erase it. The
// source is stopped and detached first, since its buffers can neither be taken off while it plays
// nor deleted while attached.
void OpenAlAudioBackend::ReleaseVoice(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    freeSources.push_back(voice.source);
    if (!voice.stream) return;
    // The ring's buffers are split between queued and spare; gathering them into one list lets a
    // single call delete them all.
    for (const Stream::Queued& queued : voice.stream->queued) voice.stream->spare.push_back(queued.buffer);
    alDeleteBuffers(static_cast<ALsizei>(voice.stream->spare.size()), voice.stream->spare.data());
    voice.stream->queued.clear();
    voice.stream->spare.clear();
}

// Brings the voice's source to `settings`. A new voice has nothing applied yet, so everything is
// sent, which also overwrites what a pooled source kept from its last voice.
void OpenAlAudioBackend::Apply(Voice& voice, const VoiceSettings& settings) {
    // The game restates every playing voice each frame, and the browser's OpenAL does real work
    // for each call even when nothing changes (it sets Web Audio parameters, and a position or
    // a relative flag places the source again): only what changed goes to the source.
    const std::optional<VoiceSettings>& last = voice.applied;
    const ALuint source = voice.source;
    if (!last || last->gain != settings.gain) alSourcef(source, AL_GAIN, std::max(0.0f, settings.gain));
    if (!last || last->pitch != settings.pitch) alSourcef(source, AL_PITCH, std::max(0.01f, settings.pitch));
    // A stream loops by reading its file again; looping its queue would replay the ring. A loop
    // turned off once the ring holds the start again still plays what is queued (under 0.75 s).
    if (voice.stream) {
        voice.stream->loop = settings.loop;
    } else if (!last || last->loop != settings.loop) {
        alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    }
    const bool flat = settings.spatialBlend <= 0.0f;
    // Between flat and placed every spatial setting is told again.
    const bool sameSpace = last && (last->spatialBlend <= 0.0f) == flat;
    if (flat) {
        if (!sameSpace) {
            // Flat: heard at the listener, unattenuated.
            const ALfloat origin[3] = {0, 0, 0};
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(source, AL_POSITION, origin);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        voice.applied = settings;
        return;
    }
    // A partial blend keeps the direction and scales how much distance attenuates.
    if (!sameSpace) alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    if (!sameSpace || last->position != settings.position) {
        ALfloat position[3];
        ToOpenAl(settings.position, position);
        alSourcefv(source, AL_POSITION, position);
    }
    if (!sameSpace || last->minDistance != settings.minDistance || last->maxDistance != settings.maxDistance) {
        // The reference distance is kept above zero, as the attenuation formula divides by an
        // expression built on it, and the maximum is never below the reference: distances of 5 and
        // 2 are sent as 5 and 5.
        const float reference = std::max(0.001f, settings.minDistance);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_MAX_DISTANCE, std::max(reference, settings.maxDistance));
    }
    if (!sameSpace || last->spatialBlend != settings.spatialBlend)
        alSourcef(source, AL_ROLLOFF_FACTOR, std::min(1.0f, settings.spatialBlend));
    voice.applied = settings;
}

// Starts a voice `startOffset` seconds into the clip. NO_VOICE means nothing plays: the clip is
// missing or empty, the offset lies past the end of a clip that does not loop, or OpenAL or the
// file failed.
AudioBackend::VoiceId OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                                const VoiceSettings& settings, double startOffset) {
    if (!clip || clip->FrameCount() == 0) return NO_VOICE;
    MakeCurrent();
    std::shared_ptr<const AudioClip> played = ClipAsPlayed(clip, settings);
    double offset = std::max(0.0, startOffset);
    if (offset >= played->Length()) {
        if (!settings.loop) return NO_VOICE;
        // A looping clip wraps: 5 s into a 2 s clip starts at 1 s.
        offset = std::fmod(offset, played->Length());
    }
    if (played->IsStreamed()) return StartStream(std::move(played), settings, offset);
    // The buffer comes before the source, so a failed upload has no source to give back.
    const ALuint buffer = BufferFor(played);
    if (buffer == 0) return NO_VOICE;
    const ALuint source = TakeSource();
    if (source == 0) return NO_VOICE;
    Voice voice{source, std::move(played), nullptr, std::nullopt};
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(voice, settings);
    // Set on each start, and before playing, so the first sample heard is the right one.
    alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(offset * voice.clip->SampleRate()));
    alSourcePlay(source);
    return Add(std::move(voice));
}

AudioBackend::VoiceId OpenAlAudioBackend::Add(Voice voice) {
    const VoiceId id = nextVoice++;
    // NO_VOICE tells callers that a start failed, so the counter skips it when it wraps round.
    if (nextVoice == NO_VOICE) nextVoice = 1;
    voices[id] = std::move(voice);
    return id;
}

// Starts a voice that reads its file as it plays. `offset` must already lie within the clip, which
// Start sees to.
AudioBackend::VoiceId OpenAlAudioBackend::StartStream(std::shared_ptr<const AudioClip> played,
                                                      const VoiceSettings& settings, double offset) {
    auto stream = std::make_unique<Stream>();
    stream->reader = AudioStream::Open(*played);
    if (!stream->reader) return NO_VOICE;
    const auto frame = static_cast<std::size_t>(offset * played->SampleRate());
    // A new reader stands at frame 0, so only a later start needs a seek. Half a second at 44100
    // Hz is frame 22050.
    if (frame > 0 && !stream->reader->Seek(frame)) return NO_VOICE;
    const ALuint source = TakeSource();
    if (source == 0) return NO_VOICE;
    stream->spare.resize(STREAM_BUFFERS);
    alGetError();
    alGenBuffers(STREAM_BUFFERS, stream->spare.data());
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Error("Audio: OpenAL has no buffers to stream clip '" + played->Name() + "' (error " +
                   std::to_string(error) + ")");
        // No voice owns the source yet, so it goes back to the pool by hand or it would be lost.
        freeSources.push_back(source);
        return NO_VOICE;
    }
    // For the log file only: what the player heard, when.
    Log::Debug("Audio: streaming '" + played->StreamPath() + "' from " + std::to_string(std::lround(offset * 1000.0)) +
               " ms");
    Voice voice{source, std::move(played), std::move(stream), std::nullopt};
    // Apply leaves this flag alone for streams, and a pooled source may still be looping from a
    // resident clip.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // Apply must come before FillStream: it sets the stream's loop flag, which decides whether the
    // first reads carry on past the clip's end.
    Apply(voice, settings);
    FillStream(voice);
    alSourcePlay(source);
    return Add(std::move(voice));
}

// Reads sound into the spare buffers and queues them until none is spare or the reader has no more
// to give. Does not start the source; that is left to the caller.
void OpenAlAudioBackend::FillStream(Voice& voice) {
    Stream& stream = *voice.stream;
    const int channels = voice.clip->Channels();
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Room for stereo whatever the clip has, so one scratch buffer serves all streams.
    streamScratch.resize(STREAM_BUFFER_FRAMES * 2);
    while (!stream.spare.empty() && !stream.Drained()) {
        // Taken before Read moves the reader on: Position needs to know where in the clip each
        // buffer begins.
        const std::size_t start = stream.reader->Position();
        const std::size_t frames = stream.reader->Read(streamScratch.data(), STREAM_BUFFER_FRAMES, stream.loop);
        // A spare buffer is taken only once there is sound for it, so leaving here loses none.
        if (frames == 0) break;
        const ALuint buffer = stream.spare.back();
        stream.spare.pop_back();
        alBufferData(buffer, format, streamScratch.data(),
                     static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * sizeof(std::int16_t)),
                     voice.clip->SampleRate());
        alSourceQueueBuffers(voice.source, 1, &buffer);
        stream.queued.push_back({buffer, start, frames});
    }
}

// Keeps a stream going: takes back the buffers already heard, refills them and restarts the source
// if it fell silent with sound still to come. Advance calls it each frame, and SetPaused uses it
// to resume.
void OpenAlAudioBackend::ServiceStream(Voice& voice) {
    Stream& stream = *voice.stream;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL gives buffers back in the order they were queued, so the front of `queued` is always
    // the one returned; the two must change together.
    for (; processed > 0 && !stream.queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        stream.queued.pop_front();
        stream.spare.push_back(buffer);
    }
    ALint state = 0;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        // Everything it had was heard: at its end, or run dry in a long frame.
        if (stream.Drained()) return;
        // Back to the initial state, so what is queued next counts as unplayed.
        alSourceRewind(voice.source);
        if (!stream.paused) Log::Debug("Audio: the stream of '" + voice.clip->StreamPath() + "' ran dry; it plays on");
    }
    FillStream(voice);
    // `state` was read before any rewind, so a source that ran dry still counts as not playing and
    // is started here, as is a paused one being resumed.
    if (!stream.paused && !stream.queued.empty() && state != AL_PLAYING) alSourcePlay(voice.source);
}

// A stream has ended when its reader has no more and what was queued has been heard. A stopped
// source alone proves nothing, since it may only have run dry.
bool OpenAlAudioBackend::StreamEnded(const Voice& voice) const {
    if (!voice.stream->Drained()) return false;
    ALint state = 0;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // Tests for stopped rather than for not playing: a source moved by Seek while paused is in its
    // initial state with sound queued, and must live on. The empty queue covers a stream that
    // never got any sound to play.
    return state == AL_STOPPED || voice.stream->queued.empty();
}

void OpenAlAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    Apply(it->second, settings);
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    ReleaseVoice(it->second);
    voices.erase(it);
}

// `paused` is also remembered for a stream, because ServiceStream and Seek would otherwise start
// its source again while it should be silent.
void OpenAlAudioBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    if (it->second.stream) {
        it->second.stream->paused = paused;
        if (paused) {
            ALint state = 0;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourcePause(it->second.source);
        } else {
            ServiceStream(it->second);
        }
        return;
    }
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(it->second.source);
    // Only a paused source is resumed; playing a stopped one would start an ended sound again from
    // its beginning.
    if (!paused && state == AL_PAUSED) alSourcePlay(it->second.source);
}

// A paused voice counts as alive, as does a stream that has run dry but has more to read.
bool OpenAlAudioBackend::IsAlive(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) return false;
    MakeCurrent();
    if (it->second.stream) return !StreamEnded(it->second);
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Seconds into the clip, or 0 for a voice that has gone.
double OpenAlAudioBackend::Position(VoiceId voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) return 0.0;
    MakeCurrent();
    const Voice& found = it->second;
    ALint sample = 0;
    alGetSourcei(found.source, AL_SAMPLE_OFFSET, &sample);
    if (!found.stream) return static_cast<double>(sample) / found.clip->SampleRate();

    // The offset counts from the head of the queue; each queued buffer knows where it starts.
    const Stream& stream = *found.stream;
    ALint state = 0;
    alGetSourcei(found.source, AL_SOURCE_STATE, &state);
    std::size_t frame = stream.reader->Position();
    // A stopped source reports offset 0, which would look like a jump back to the head of the
    // queue.
    if (state == AL_STOPPED) {
        // Ran dry: it stands at the end of what was queued.
        if (!stream.queued.empty()) frame = stream.queued.back().start + stream.queued.back().frames;
    } else {
        auto left = static_cast<std::size_t>(std::max(0, sample));
        // Walks the queue to the buffer being heard. With buffers of 1000 frames starting at 4000
        // and 5000, an offset of 1200 leaves 200 in the second, which is frame 5200.
        for (const Stream::Queued& queued : stream.queued) {
            if (left < queued.frames) {
                frame = queued.start + left;
                break;
            }
            left -= queued.frames;
        }
    }
    const std::size_t length = std::max<std::size_t>(1, stream.reader->Length());
    // A looping read can cross the clip's end inside one buffer: one that starts at frame 47000 of
    // a 48000-frame clip, heard 2500 frames in, gives 49500 and so 1500.
    return static_cast<double>(frame % length) / found.clip->SampleRate();
}

// Moves a voice, paused or not, to `seconds` into its clip; negative times count as 0. The voice
// may be gone afterwards, when it does not loop and the target is at or past the end, or when the
// file cannot be moved in.
void OpenAlAudioBackend::Seek(VoiceId voice, double seconds) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    MakeCurrent();
    Voice& found = it->second;
    const double length = found.clip->Length();
    double target = std::max(0.0, seconds);
    ALint looping = AL_FALSE;
    if (found.stream) {
        looping = found.stream->loop ? AL_TRUE : AL_FALSE;
    } else {
        alGetSourcei(found.source, AL_LOOPING, &looping);
    }
    if (target >= length) {
        if (looping != AL_TRUE) {
            ReleaseVoice(found);
            voices.erase(it);
            return;
        }
        // 7.5 s into a looping 3 s clip becomes 1.5 s, and exactly 3 s becomes 0.
        target = std::fmod(target, length);
    }
    const auto frame = static_cast<std::size_t>(target * found.clip->SampleRate());
    if (!found.stream) {
        alSourcei(found.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
        return;
    }
    // Drop what is queued and queue sound from the new place.
    Stream& stream = *found.stream;
    // The queue can be cleared only while the source neither plays nor is paused, so it is rewound
    // first. The buffers then return to the spare list for FillStream to use again.
    alSourceRewind(found.source);
    alSourcei(found.source, AL_BUFFER, 0);
    for (const Stream::Queued& queued : stream.queued) stream.spare.push_back(queued.buffer);
    stream.queued.clear();
    if (!stream.reader->Seek(frame)) {
        ReleaseVoice(found);
        voices.erase(it);
        return;
    }
    FillStream(found);
    // A paused stream stays silent with its new sound queued; resuming it starts the source.
    if (!stream.paused) alSourcePlay(found.source);
}

void OpenAlAudioBackend::SetListener(const ListenerSettings& listener) {
    MakeCurrent();
    // Told each frame; as with the voices (see Apply), only what changed is passed on: in the
    // browser each of these places every source again.
    const std::optional<ListenerSettings>& last = listenerApplied;
    if (!last || last->position != listener.position) {
        ALfloat position[3];
        ToOpenAl(listener.position, position);
        alListenerfv(AL_POSITION, position);
    }
    if (!last || last->forward != listener.forward || last->up != listener.up) {
        // OpenAL takes both directions as six numbers in one call, forward first and then up, so a
        // change in either sends both.
        ALfloat orientation[6];
        ToOpenAl(listener.forward, orientation);
        ToOpenAl(listener.up, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    if (!last || last->volume != listener.volume) alListenerf(AL_GAIN, std::clamp(listener.volume, 0.0f, 1.0f));
    listenerApplied = listener;
}

// The time passed is not needed: the device moves its voices on by itself, and a loopback does so
// when rendered.
void OpenAlAudioBackend::Advance(double) {
    MakeCurrent();
    // Streams take their next sound; voices that reached their end give their source back.
    for (auto it = voices.begin(); it != voices.end();) {
        bool ended = false;
        if (it->second.stream) {
            // Service comes before the end check, so a stream that merely ran dry is refilled and
            // restarted instead of dropped.
            ServiceStream(it->second);
            ended = StreamEnded(it->second);
        } else {
            ALint state = 0;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            ended = state == AL_STOPPED;
        }
        if (ended) {
            ReleaseVoice(it->second);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    // Looking for dead clips on every 120th call is enough, since their buffers cost only memory
    // until then.
    if (++framesSinceSweep >= 120) {
        framesSinceSweep = 0;
        ReleaseUnusedBuffers();
    }
}

// A voice holds its clip, so an expired clip has no voice left and its buffer is attached to no
// source, which deleting it requires.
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
    // ReleaseVoice does not touch the map, so it can be walked here and emptied afterwards.
    for (auto& [id, voice] : voices) ReleaseVoice(voice);
    voices.clear();
}

// Sound memory held for OpenAL: the uploaded clips, plus the whole ring of each streaming voice,
// counted in full however much of it is queued. Two voices streaming one clip count twice, as each
// has its own ring.
std::size_t OpenAlAudioBackend::ResidentBytes() const {
    std::size_t bytes = 0;
    for (const auto& [clip, buffer] : buffers) bytes += buffer.bytes;
    for (const auto& [id, voice] : voices) {
        if (!voice.stream) continue;
        const auto channels = static_cast<std::size_t>(voice.clip->Channels());
        bytes += STREAM_BUFFERS * STREAM_BUFFER_FRAMES * channels * sizeof(std::int16_t);
    }
    return bytes;
}

// Mixes the next `frames` frames into `output`, which needs room for 2 * frames floats. On a real
// device, or for a count of 0 or less, it leaves `output` untouched.
void OpenAlAudioBackend::RenderStereo(float* output, int frames) {
    if (!loopback || frames <= 0) return;
#if NIGHTWARD_OPENAL_LOOPBACK
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render == nullptr) return;
    MakeCurrent();
    render(Device(device), output, frames);
#else
    (void)output;
#endif
}

}  // namespace engine
