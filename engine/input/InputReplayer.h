#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/input/InputRecording.h"

namespace engine {

// Plays a recording back: before each frame it posts the events recorded for that frame and
// hands out the frame's recorded time, so the run goes exactly as it went when recorded.
class InputReplayer {
public:
    explicit InputReplayer(InputRecording replayed);

    // Posts the next frame's events and returns its frame time; call it just before the frame.
    float BeginFrame();
    bool Finished() const { return nextFrame > FrameCount(); }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(recording.frameTimes.size()); }
    std::int64_t FramesPlayed() const { return nextFrame - 1; }
    std::uint64_t Seed() const { return recording.seed; }

private:
    InputRecording recording;
    std::int64_t nextFrame = 1;
    std::size_t nextEvent = 0;
};

}  // namespace engine
