#pragma once

#include <string>
#include <vector>

namespace engine {

// Catches what C libraries print straight to stderr while it lives (the sound library and the
// system's audio layer list every device they failed to open), so the game can keep the lines
// for its log file instead of filling the player's terminal. The lines go to a temporary file,
// never a pipe, so a chatty library can never block on a full buffer. Only for short spans on
// the game thread at start-up: other threads' stderr lines are caught too while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and returns the lines printed meanwhile, without their line ends. Empty
    // when nothing was printed or the capture could not be set up (stderr was left alone then).
    std::vector<std::string> Finish();

private:
    int savedStderr = -1;
    int captureFile = -1;
};

}  // namespace engine
