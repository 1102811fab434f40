/*
 * Plays a recording through two cursors, one for frames and one for events, that only move
 * forward, so it needs events sorted by frame, as InputRecording::Read ensures.
 */
#include "engine/input/InputReplayer.h"

#include "engine/input/Input.h"

namespace engine {

InputReplayer::InputReplayer(InputRecording replayed) : recording(std::move(replayed)) {}

float InputReplayer::BeginFrame() {
    if (Finished()) return 0.0f;
    const std::int64_t frame = nextFrame++;
    while (nextEvent < recording.events.size() && recording.events[nextEvent].frame == frame)
        Input::Post(recording.events[nextEvent++].event);
    // Frames count from 1, the vector from 0.
    return recording.frameTimes[static_cast<std::size_t>(frame - 1)];
}

}  // namespace engine
