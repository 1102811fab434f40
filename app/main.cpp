// nightward: the desktop game and its headless runner.
#include <memory>

#include "app/DesktopPlatform.h"
#include "app/GameLoop.h"
#include "app/HeadlessPlatform.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    app::Options options;
    app::PlaySession session;
    if (const std::optional<int> status = app::PrepareRun(argc, argv, options, session)) return *status;
    std::unique_ptr<app::Platform> platform;
    if (!options.headless) {
        platform = app::DesktopPlatform::Open(options);
        if (!platform) engine::Log::Error("nightward: no window could be opened; running headless instead");
    }
    if (!platform) platform = std::make_unique<app::HeadlessPlatform>(options);
    app::GameLoop loop(options, session, *platform);
    while (loop.Frame()) {
    }
    return loop.Finish();
}
