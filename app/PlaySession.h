#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Monkey.h"
#include "app/Options.h"
#include "autoplay/Bot.h"
#include "autoplay/MilestoneLog.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplayer.h"

namespace app {

// Who drives a run besides the window: the input recorder, the replayer of a recording, the
// walkthrough bot, the monkey of soak runs, and the milestone log that says how far any of them got. The frame loops
// of main ask it for each frame's time and tell it when each frame has run.
class PlaySession {
public:
    // Before anything is set up: reads the recording to replay, whose scene, platform and
    // language then replace those of `options`. False, with `error`, for a damaged recording.
    bool Prepare(Options& options, std::string& error);
    // Once the scenes are known, before the first one loads: seeds the game, opens the
    // recording, starts the bot on its route (whose scene, platform and language replace those
    // of `options`, and are applied). False,
    // with `error`, for a route that is unknown or not yet available.
    bool Start(Options& options, std::string& error);

    // Live input from the window reaches the game only when nobody else drives it; under the
    // bot the window's size still counts (its buttons are pressed where they show).
    bool TakesLiveInput() const { return !replayer && !bot && !monkey; }
    bool TakesWindowSize() const { return !replayer; }
    bool Driven() const { return replayer || bot || monkey; }
    // A quit asked for does not end the run: the monkey's goes back to the menu.
    bool StaysAfterQuit() const { return monkey != nullptr; }

    // Just before a frame: this frame's events are posted; returns the time to run it with
    // (the recorded one under replay, else `liveFrameTime`), or nothing when the run is over
    // (the bot's route has just ended) and the frame must not run.
    std::optional<float> BeforeFrame(float liveFrameTime);
    void AfterFrame();
    // The replay is over or the bot's route has ended.
    bool Finished() const;
    // After the last frame: the end lines and the exit status (the bot's, under --autoplay; 1
    // when the recording could not be written).
    int Finish(bool stoppedEarly);

private:
    std::optional<engine::InputRecording> recording;
    std::unique_ptr<engine::InputReplayer> replayer;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<autoplay::MilestoneLog> milestones;
    std::unique_ptr<autoplay::Bot> bot;
    std::unique_ptr<Monkey> monkey;
    bool looked = false;
};

}  // namespace app
