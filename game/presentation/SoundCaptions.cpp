/*
 * Turns newly started sounds into text on one caption line. Each frame the audio service's total
 * of started sounds is compared with the total seen last time, and the new entries at the end of
 * its list are matched against a table of clip names. A match writes the line and restarts its
 * timer.
 */
#include "game/presentation/SoundCaptions.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/player/PlayerSettings.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

namespace {

struct Caption {
    std::string_view clip;  // the clip's name, or its start for a numbered family
    const char* textId;
    bool onlyNear;
};

// Names match by their start, so "laugh_" covers "laugh_2". The first match wins; no entry is the
// start of another, so their order does not matter.
constexpr std::array CAPTIONS{
    Caption{"behind_you", "caption_behind_you", false},  Caption{"turn_around", "caption_turn_around", false},
    Caption{"dont_turn", "caption_dont_turn", false},    Caption{"we_see_you", "caption_we_see_you", false},
    Caption{"dark_whispers", "caption_whispers", false}, Caption{"laugh_", "caption_laugh", false},
    Caption{"door_knock", "caption_knock", false},       Caption{"monster-step", "caption_steps", true},
    Caption{"monster-growl", "caption_growl", true},
};

const Caption* Find(std::string_view clipName) {
    for (const Caption& caption : CAPTIONS)
        if (clipName.starts_with(caption.clip)) return &caption;
    return nullptr;
}

}  // namespace

const char* SoundCaptions::TextIdFor(std::string_view clipName) {
    const Caption* caption = Find(clipName);
    return caption ? caption->textId : "";
}

void SoundCaptions::OnCreated() {
    if (!CaptionLine) engine::Log::Error("Null here: SoundCaptions on '" + Object().Name() + "' has no CaptionLine");
    // Sounds started before the level's canvas came are not news.
    if (engine::AudioService* audio = engine::AudioService::Existing()) seen = audio->StartedCount();
}

void SoundCaptions::OnFrame() {
    if (!CaptionLine) return;
    const engine::AudioService* audio = engine::AudioService::Existing();
    const std::int64_t total = audio ? audio->StartedCount() : 0;
    // The list may hold fewer sounds than were started: with 6 new ones and 4 listed, only those 4
    // are examined.
    const std::int64_t fresh = std::min<std::int64_t>(total - seen, audio ? audio->StartedSounds().size() : 0);
    // Updated even when captions are off, so turning them on does not bring up sounds from before.
    seen = total;
    if (!PlayerSettings::Captions()) {
        CaptionLine->text.clear();
        return;
    }
    const engine::AudioListener* listener = engine::SceneManager::FindObjectOfType<engine::AudioListener>();
    const auto& started = audio->StartedSounds();
    for (auto sound = started.end() - fresh; sound != started.end(); ++sound) {
        const Caption* caption = Find(sound->clipName);
        if (caption == nullptr) continue;
        if (caption->onlyNear) {
            // Without a listener no distance can be measured, so sounds that count only when near
            // get no caption.
            if (listener == nullptr) continue;
            if ((sound->position - listener->GetTransform().Position()).Magnitude() > NearDistance) continue;
        }
        // Later sounds overwrite earlier ones, so of several in one frame the last match stays.
        CaptionLine->text = LocalizatonManager::Text(caption->textId);
        shownFor = 0.0f;
    }
    shownFor += engine::Time::UnscaledDeltaTime();
    if (shownFor >= ShowSeconds) CaptionLine->text.clear();
}

}  // namespace game
