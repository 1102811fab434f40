/*
 * Playback here is arithmetic on a map of voices: Start adds an entry with a position in clip
 * seconds, Advance moves it by frame time scaled by pitch, and a voice reaching the end of its
 * clip either wraps or is erased. Being in the map is what makes a voice alive, so finished,
 * stopped and unknown ids all look the same to callers.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioBackend::VoiceId SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                                const VoiceSettings& settings, double startOffset) {
    if (!clip) return NO_VOICE;
    const double length = clip->Length();
    // Refusing empty clips here keeps the later fmod calls from dividing by zero, which would turn
    // the position into NaN.
    if (length <= 0.0) return NO_VOICE;
    double position = std::max(0.0, startOffset);
    if (position >= length) {
        if (!settings.loop) return NO_VOICE;
        // An offset of 7.5 s into a looping 3 s clip starts at 1.5 s.
        position = std::fmod(position, length);
    }
    const VoiceId id = nextVoice++;
    // When the counter wraps round to NO_VOICE it restarts at 1, so a started voice is not
    // mistaken for a refused one.
    if (nextVoice == NO_VOICE) nextVoice = 1;
    voices[id] = Voice{clip, settings, position, false, Engine::InFrame()};
    return id;
}

void SilentAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.settings = settings;
}

void SilentAudioBackend::Stop(VoiceId voice) { voices.erase(voice); }

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.paused = paused;
}

bool SilentAudioBackend::IsAlive(VoiceId voice) const { return voices.contains(voice); }

double SilentAudioBackend::Position(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found ? found->position : 0.0;
}

void SilentAudioBackend::Seek(VoiceId voice, double seconds) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    Voice& found = it->second;
    const double length = found.clip->Length();
    found.position = std::max(0.0, seconds);
    // A seek at or past the end acts like playing there: a loop wraps, anything else ends at once.
    if (found.position < length) return;
    if (found.settings.loop) {
        found.position = std::fmod(found.position, length);
    } else {
        voices.erase(it);
    }
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? nullptr : &it->second;
}

void SilentAudioBackend::Advance(double unscaledDelta) {
    for (auto it = voices.begin(); it != voices.end();) {
        Voice& voice = it->second;
        if (voice.startedThisFrame) {
            voice.startedThisFrame = false;
            ++it;
            continue;
        }
        if (voice.paused) {
            ++it;
            continue;
        }
        voice.position += unscaledDelta * voice.settings.pitch;
        const double length = voice.clip->Length();
        if (voice.position < length) {
            ++it;
        } else if (voice.settings.loop) {
            // Keeps the overshoot so loops do not drift: 3.01 s in a 3 s clip goes on at 0.01 s.
            voice.position = std::fmod(voice.position, length);
            ++it;
        } else {
            it = voices.erase(it);
        }
    }
}

}  // namespace engine
