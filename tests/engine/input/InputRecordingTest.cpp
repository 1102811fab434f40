// Recordings: every event kind survives the text and comes back the very same; a damaged file
// is refused with the line that is wrong; a recorded run replays frame for frame.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputReplayer.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/types/EngineSystems.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = InputEvent::Kind;

// Fields that an event's kind does not use are compared as well, so a stray index or size left
// behind by the parser fails the test too.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.index == b.index && a.position == b.position && a.width == b.width &&
           a.height == b.height;
}

TEST(InputRecording, EveryEventKindComesBackExactly) {
    // The values are picked to be hard to write as text. 1.0f / 3.0f and -0.333333343f lose bits
    // when printed with a stream's default six digits, 1e-7f is tiny, and "left shift" and "right
    // x" carry a space inside the name.
    const std::vector<InputEvent> events{
        InputEvent::Key(Kind::KeyDown, "w"),
        InputEvent::Key(Kind::KeyUp, "left shift"),
        InputEvent::Pointer(Kind::MouseMove, 0, {0.1f, 719.999f}),
        InputEvent::Pointer(Kind::MouseButtonDown, 2),
        InputEvent::Pointer(Kind::MouseButtonUp, 0),
        InputEvent::Pointer(Kind::FingerDown, 3, {1.0f / 3.0f, 1e-7f}),
        InputEvent::Pointer(Kind::FingerMove, 3, {-0.0f, 12345.678f}),
        InputEvent::Pointer(Kind::FingerUp, 3),
        InputEvent::Pointer(Kind::FingerCancel, 1),
        InputEvent::ScreenSize(2560, 1440),
        InputEvent::Motion({-3.5f, 0.25f}),
        InputEvent::Axis("right x", -0.333333343f),
        InputEvent::Key(Kind::KeyDown, "pad start"),
    };
    for (const InputEvent& event : events) {
        const std::string line = InputRecording::FormatEvent(event);
        std::string error;
        const std::optional<InputEvent> back = InputRecording::ParseEvent(line, error);
        // Stops the test here, because reading *back from an empty optional is undefined.
        ASSERT_TRUE(back.has_value()) << line << ": " << error;
        EXPECT_TRUE(SameEvent(event, *back)) << line;
    }
}

TEST(InputRecording, ADamagedRecordingNamesItsLine) {
    const std::string start = "nightward-input 1\nseed 5\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "run.txt:0: empty"},
        {"something else\n", "run.txt:1: not an input recording"},
        {"nightward-input 2\n", "run.txt:1: a recording of another format version"},
        {"nightward-input 1\nframe 1 0.1\n", "run.txt:2: no seed line"},
        {start + "frame 1 0.1\nframe 3 0.1\n", "run.txt:4: frame 3 where frame 2 was due"},
        {start + "frame 1 nan\n", "run.txt:3: a frame line is"},
        {start + "frame 1 0.1\n1 key-down hyperspace\n", "run.txt:4: unknown key 'hyperspace'"},
        {start + "frame 1 0.1\n1 mouse-move 10\n", "run.txt:4: 'mouse-move' takes 2 numbers, not 1"},
        {start + "frame 1 0.1\n1 finger-down 0 inf 3\n", "run.txt:4: 'inf' is not a usable number"},
        {start + "frame 1 0.1\n1 teleport 0\n", "run.txt:4: unknown event 'teleport'"},
        {start + "frame 1 0.1\n1 mouse-motion 3e38 0\n", "run.txt:4: '3e38' is not a usable number"},
        {start + "frame 1 0.1\n1 mouse-move 0 -2e6\n", "run.txt:4: '-2e6' is not a usable number"},
        {start + "frame 1 0.1\n1 pad-axis 7 left x\n", "run.txt:4: '7' is not a usable number"},
        {start + "frame 1 100000\n", "run.txt:3: a frame line is"},
        {start + "# " + std::string(5000, 'x') + "\nframe 1 0.1\n", "run.txt:3: a line longer than 4096 bytes"},
        {start + "frame 1 0.1\n2 key-down w\n", "run.txt:4: an event of frame 2 but only 1 frames"},
        {start + "frame 1 0.1\nframe 2 0.1\n2 key-down w\n1 key-up w\n",
         "run.txt:6: an event of frame 1 after one of frame 2"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(InputRecording::Read(in, "run.txt", error).has_value()) << c.text;
        // Only the beginning is compared, which leaves the rest of a message free to change its
        // wording.
        EXPECT_TRUE(error.starts_with(c.error)) << "got: " << error;
    }
}

TEST(InputRecording, AFileThatIsNoRecordingIsNamedWithItsFault) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path folder = fs::temp_directory_path() / ("nightward-recordings-" + std::to_string(::getpid()));
    fs::create_directories(folder / "a folder");
    // Opening a fifo for reading blocks until somebody writes to it. Load has to refuse it by its
    // file type first, or this test would hang instead of failing.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // Sparse: its size is refused before a byte of it is read.
    std::ofstream(folder / "huge").close();
    fs::resize_file(folder / "huge", 300ull * 1024 * 1024);
    const struct {
        fs::path file;
        const char* fault;
    } cases[] = {
        {folder / "missing", "no such recording"},
        {folder / "a folder", "a folder"},
        {folder / "fifo", "not a regular file"},
        {folder / "huge", "larger than the limit"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputRecording::Load(c.file, error).has_value()) << c.file;
        // The message has to open with the full path, while the fault may stand anywhere after it.
        EXPECT_TRUE(error.starts_with(c.file.string() + ": ")) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    // Reached even when a case fails, since the EXPECT checks in the loop do not leave the test.
    fs::remove_all(folder);
}

// What the game saw of the input in each frame, in a form two runs can be compared by.
std::string Seen() {
    std::ostringstream seen;
    // Booleans print as 0 or 1, so the frame in which "w" goes down starts with "110". Floats
    // print with six significant digits, just enough to show the 640.125 used below in full.
    seen << Input::GetKeyDown("w") << Input::GetKey("w") << Input::GetKeyUp("w") << " " << Input::GetAxis("Vertical")
         << " " << Input::MousePosition().x << "," << Input::MousePosition().y << " " << Input::GetMouseButtonDown(0);
    // This count is kept by Application, not by Input, so two runs compare equal only if
    // Application is reset before each of them.
    seen << " focus lost " << Application::FocusLostCount();
    for (const Touch& touch : Input::Touches())
        seen << " [" << touch.fingerId << " " << static_cast<int>(touch.phase) << " " << touch.position.x << "]";
    return seen.str();
}

class InputReplay : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        StartEngineSystems();
        Application::ResetForTests();
        // Named after the process, like the folder above, so that parallel runs do not overwrite
        // each other's recording.
        path = std::filesystem::temp_directory_path() / ("nightward-input-" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override {
        Engine::ResetForTests();
        // Removing a file that does not exist is no error, so this also works for a test that
        // stopped before writing one.
        std::filesystem::remove(path);
    }
    std::filesystem::path path;
};

// Uneven frame times, a key held across frames, a finger that goes down and up between two
// frames and events posted in the middle of a frame all come back in the frames they took
// effect in, with the same frame times and the seed.
TEST_F(InputReplay, ARecordedRunReplaysFrameForFrame) {
    const std::vector<float> frameTimes{0.016f, 0.033f, 0.0071f, 0.1f, 0.02f, 0.05f};
    std::vector<std::string> recorded;
    {
        // The recorder lives only in this inner block: it is destroyed before the engine is reset
        // and before the file is loaded below.
        InputRecorder recorder;
        InputRecording start;
        start.seed = 99;
        start.scene = "ward";
        std::string error;
        ASSERT_TRUE(recorder.Open(path, start, error)) << error;
        // Posted once recording has begun and before the first frame, so it takes effect in that
        // first frame.
        ScriptedInput::Press("w");
        for (std::size_t frame = 0; frame < frameTimes.size(); ++frame) {
            // The loop counts from 0 while the file counts frames from 1, so this is frame 3 of
            // the recording. Both finger events wait for the same frame, and the touch's end shows
            // one frame after its beginning.
            if (frame == 2) {
                ScriptedInput::FingerDown(0, {10.5f, 20.25f});
                ScriptedInput::FingerUp(0);
            }
            if (frame == 3) ScriptedInput::MoveMouse({640.125f, 359.5f});
            if (frame == 4) ScriptedInput::Release("w");
            if (frame == 5) Input::Post(InputEvent::FocusLost());
            // The recorder is told of the frame before the engine runs it, with the same time. The
            // replay loop below keeps this order.
            recorder.BeginFrame(frameTimes[frame]);
            Engine::RunFrame(frameTimes[frame]);
            recorded.push_back(Seen());
            // Posted inside the frame's work, so it belongs to the next frame.
            if (frame == 3) ScriptedInput::PressMouseButton(0);
        }
        // Never folded into a frame: not part of the run.
        ScriptedInput::Press("space");
    }
    // The replay must start as the recording did. Without the resets, the pending "space" and the
    // focus count of the first run would leak into the second.
    Engine::ResetForTests();
    Application::ResetForTests();

    std::string error;
    std::optional<InputRecording> recording = InputRecording::Load(path, error);
    ASSERT_TRUE(recording.has_value()) << error;
    EXPECT_EQ(recording->seed, 99u);
    EXPECT_EQ(recording->scene, "ward");
    // An exact float comparison: a frame time that changed in its last bit on the way through the
    // file fails here.
    EXPECT_EQ(recording->frameTimes, frameTimes);
    // The recording is moved into the replayer, so its fields have to be checked before this line.
    InputReplayer replayer(std::move(*recording));
    std::vector<std::string> replayed;
    std::vector<float> times;
    while (!replayer.Finished()) {
        // BeginFrame returns the recorded frame time and has to come before RunFrame, so that the
        // frame's events are there when the engine folds them.
        times.push_back(replayer.BeginFrame());
        Engine::RunFrame(times.back());
        replayed.push_back(Seen());
    }
    EXPECT_EQ(times, frameTimes);
    EXPECT_EQ(replayed, recorded);
    EXPECT_FALSE(Input::GetKey("space"));
}

}  // namespace
}  // namespace engine
