#pragma once

#include <cstdint>
#include <optional>

#include "app/FrameTimeLog.h"
#include "app/Options.h"
#include "app/Platform.h"
#include "app/PlaySession.h"

namespace app {

// The run's frames over a platform, one call each: the platform's events and time in, the
// engine's frame, the drawing, the presenting. Whoever owns the loop calls Frame until it says
// the run is over, then Finish once.
class GameLoop {
public:
    // The first scene is loaded; `options`, `session` and `platform` outlive the loop.
    GameLoop(const Options& runOptions, PlaySession& playSession, Platform& runPlatform);

    // Runs one frame unless the run is already over; false once it is (calling again then does
    // nothing). Without `draw` the frame is neither drawn nor shown: a host that runs several
    // frames of fixed time per display frame draws only the last.
    bool Frame(bool draw = true);
    // After the last frame: the run's end lines, the engine shut down, the preferences saved.
    // The exit status.
    int Finish();

    std::int64_t Frames() const { return frames; }

private:
    bool GoesOn() const;

    const Options& options;
    PlaySession& session;
    Platform& platform;
    std::optional<std::int64_t> frameLimit;
    bool adaptiveAllowed;
    bool screenshots;
    FrameTimeLog frameTimes;
    std::int64_t frames = 0;
    bool over = false;
    bool shownOnce = false;  // the first frame shown has been logged
};

}  // namespace app
