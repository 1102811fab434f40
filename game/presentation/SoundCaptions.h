#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// Captions for the sounds that tell the player something: the whispers behind them, the
// creature's whispers, the laughs, the knocking behind a door, and the monster's steps and growls
// while it is near. Off unless the player turns them on (the "captions" setting); shown on a
// line of their own under the message line, so a message and a caption never fight for a line.
// Each caption stays for ShowSeconds of real time (a paused game keeps it), the newest on top
// of an older one.
class SoundCaptions : public engine::Component {
public:
    engine::Ref<engine::Text> CaptionLine;
    float ShowSeconds = 3.0f;
    // Metres from the listener within which the monster's steps and growls are captioned.
    float NearDistance = 12.0f;

    // The text id for a sound by its clip name, or empty when the sound tells nothing.
    static const char* TextIdFor(std::string_view clipName);

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    std::int64_t seen = 0;
    float shownFor = 0.0f;
};

}  // namespace game
