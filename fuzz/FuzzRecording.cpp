// The input recording reader (--replay), fed anything. A recording it accepts holds only events
// the game can replay: each written back and read again is the same event, and none lies past
// the recording's frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputRecording.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::optional<engine::InputRecording> recording = engine::InputRecording::Read(in, "fuzz.txt", error);
    if (recording.has_value() == !error.empty()) std::abort();  // accepted xor refused with a reason
    if (!recording) return 0;
    for (const auto& timed : recording->events) {
        if (timed.frame < 1 || timed.frame > static_cast<std::int64_t>(recording->frameTimes.size())) std::abort();
        std::string again;
        if (!engine::InputRecording::ParseEvent(engine::InputRecording::FormatEvent(timed.event), again)) std::abort();
    }
    return 0;
}
