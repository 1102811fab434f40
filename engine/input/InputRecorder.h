#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputRecording.h"

namespace engine {

// Writes a run as an InputRecording while it plays: the seed when opened, then for every
// frame its time and the events that frame folded in, whichever source posted them (the
// window's, the walkthrough bot's). While it is open it is Input's post observer.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts the file (replacing one that is there) with the seed and start settings of
    // `start` (its frames and events are not used). False, with `error`, when it cannot be
    // written.
    bool Open(const std::filesystem::path& path, const InputRecording& start, std::string& error);
    // Called just before each frame runs, with the frame time it is given: writes the frame
    // and the events posted since the last frame (Input folds exactly those into it).
    void BeginFrame(float frameTime);
    // Stops observing and finishes the file. Events posted after the last frame never took
    // effect and are left out. False, with `failure`, when any of the file could not be written
    // (a full disk may say so only when the file is closed).
    bool Close(std::string* failure = nullptr);
    bool IsOpen() const { return out.is_open(); }
    std::int64_t FramesWritten() const { return frames; }

private:
    std::ofstream out;
    std::filesystem::path path;
    std::vector<InputEvent> pending;
    std::int64_t frames = 0;
};

}  // namespace engine
