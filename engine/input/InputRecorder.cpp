/*
 * Gathers the events posted to Input in a pending list and, as each frame begins, writes the
 * frame's line followed by those events. Open installs the observer that fills the list, and Close
 * removes it before finishing the file.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"

namespace engine {

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::filesystem::path& file, const InputRecording& start, std::string& error) {
    // Ends a recording still running, since an ofstream that is already open refuses to open
    // again.
    Close();
    path = file;
    out.open(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    out << "# every input event with the frame it took effect in; frames carry their time\n" << start.Preamble();
    frames = 0;
    pending.clear();
    Input::SetPostObserver([this](const InputEvent& event) { pending.push_back(event); });
    return true;
}

void InputRecorder::BeginFrame(float frameTime) {
    if (!out.is_open()) return;
    ++frames;
    out << InputRecording::FormatFrame(frames, frameTime) << '\n';
    for (const InputEvent& event : pending) out << frames << ' ' << InputRecording::FormatEvent(event) << '\n';
    pending.clear();
}

bool InputRecorder::Close(std::string* failure) {
    if (!out.is_open()) return true;
    // The observer holds `this`, so it must not outlive the recorder.
    Input::SetPostObserver({});
    out.close();
    pending.clear();
    // Stream failure bits stick, so this one check also covers the writes of earlier frames.
    if (!out.fail()) return true;
    if (failure) *failure = path.string() + ": could not be written whole (is the disk full?)";
    return false;
}

}  // namespace engine
