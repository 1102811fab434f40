// nightward in a web browser: the same game loop and SDL window platform as the desktop's, with
// the browser calling each frame (nothing may block or wait there: the loader's work runs in
// slices of the frames, see LoaderThread). The page (packaging/web) passes the address's flags.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopPlatform.h"
#include "app/GameLoop.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace {

// The page's own flag: a route the bot drives runs as fast as the machine allows, many frames of
// fixed time per display frame with only the last drawn (the browser tests' way to the credits).
constexpr const char* FAST_FORWARD_FLAG = "--fast-forward";
// How long a display frame may spend on extra frames under --fast-forward, in milliseconds.
constexpr double FAST_FORWARD_BUDGET = 12.0;

// The run outlives main(): the browser keeps calling Tick after main has returned.
app::Options options;
app::PlaySession session;
std::unique_ptr<app::DesktopPlatform> platform;
std::unique_ptr<app::GameLoop> loop;
bool fastForward = false;

// The game thread's own time in the frames (the browser's compositing and GL work are elsewhere),
// drawn and undrawn apart, printed at the end so a run in the page can be set beside a native one.
struct FrameClock {
    double milliseconds = 0;
    long long frames = 0;
    double Each() const { return frames ? milliseconds / static_cast<double>(frames) : 0.0; }
};
FrameClock drawnFrames, undrawnFrames;

bool TimedFrame(bool draw) {
    const double began = emscripten_get_now();
    const bool goesOn = loop->Frame(draw);
    FrameClock& clock = draw ? drawnFrames : undrawnFrames;
    clock.milliseconds += emscripten_get_now() - began;
    ++clock.frames;
    return goesOn;
}

bool RunFrames() {
    const double began = emscripten_get_now();
    while (fastForward && emscripten_get_now() - began < FAST_FORWARD_BUDGET) {
        if (!TimedFrame(false)) return false;
    }
    return TimedFrame(true);
}

// The page puts its words over the canvas: the run's last picture would otherwise stay there,
// answering nothing, with no sign that the game has gone.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM names its arguments $0...
void TellPageEnded(int status, const char* why) {
    EM_ASM(
        {
            if (Module.nightwardEnded) Module.nightwardEnded($0, UTF8ToString($1));
        },
        status, why);
}
#pragma clang diagnostic pop

void Tick() {
    if (RunFrames()) return;
    emscripten_cancel_main_loop();
    const int status = loop->Finish();
    TellPageEnded(status, status == 0 ? "" : "the run ended with an error");
    // The page and its tests read the end of a run from the console (the page's standard output).
    std::printf("nightward: game thread %.3f ms a drawn frame (%lld), %.3f ms an undrawn one (%lld)\n",
                drawnFrames.Each(), drawnFrames.frames, undrawnFrames.Each(), undrawnFrames.frames);
    std::printf("nightward: run ended with status %d\n", status);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // The data pack the page downloaded holds the assets there.
    engine::Resources::SetDefaultRoots({NIGHTWARD_PACKED_ASSETS_DIR, NIGHTWARD_PACKED_GENERATED_ASSETS_DIR});
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], FAST_FORWARD_FLAG) == 0) {
            fastForward = true;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    if (const std::optional<int> status =
            app::PrepareRun(static_cast<int>(arguments.size()), arguments.data(), options, session)) {
        TellPageEnded(*status, "the run could not start; the lines above say why");
        return *status;
    }
    std::string why;
    platform = app::DesktopPlatform::Open(options, why);
    if (!platform) {
        engine::Log::Error("nightward: the page's canvas gave no WebGL 2 picture: " + why);
        TellPageEnded(1, "no-webgl2");
        return 1;
    }
    // A route repeats exactly, as the native headless run does, when its frames are fixed 60ths.
    if (session.Driven()) platform->StepFixed();
    fastForward = fastForward && session.Driven();
    loop = std::make_unique<app::GameLoop>(options, session, *platform);
    // 0: the browser's own pace (its animation frames); false: main returns, the loop goes on.
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
