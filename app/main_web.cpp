// nightward in a web browser: the same game loop and SDL window platform as the desktop's, with
// the browser calling each frame (nothing may block or wait there: the loader's work runs in
// slices of the frames, see LoaderThread). The page (packaging/web) passes the address's flags.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "app/DesktopPlatform.h"
#include "app/GameLoop.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace {

// The run outlives main(): the browser keeps calling Tick after main has returned.
app::Options options;
app::PlaySession session;
std::unique_ptr<app::Platform> platform;
std::unique_ptr<app::GameLoop> loop;

void Tick() {
    if (loop->Frame()) return;
    emscripten_cancel_main_loop();
    const int status = loop->Finish();
    // The page and its tests read the end of a run from the console (the page's standard output).
    std::printf("nightward: run ended with status %d\n", status);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // The data pack the page downloaded holds the assets there.
    engine::Resources::SetDefaultRoots({NIGHTWARD_PACKED_ASSETS_DIR, NIGHTWARD_PACKED_GENERATED_ASSETS_DIR});
    if (const std::optional<int> status = app::PrepareRun(argc, argv, options, session)) return *status;
    platform = app::DesktopPlatform::Open(options);
    if (!platform) {
        engine::Log::Error("nightward: the page's canvas gave no WebGL 2 context");
        return 1;
    }
    loop = std::make_unique<app::GameLoop>(options, session, *platform);
    // 0: the browser's own pace (its animation frames); false: main returns, the loop goes on.
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
