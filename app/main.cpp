// nightward: the desktop game and its headless runner.
#include <memory>
#include <string>

#include "app/DesktopPlatform.h"
#include "app/GameLoop.h"
#include "app/HeadlessPlatform.h"
#include "app/PlaySession.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    app::Options options;
    app::PlaySession session;
    if (const std::optional<int> status = app::PrepareRun(argc, argv, options, session)) {
        // A player who started the game from the desktop sees no terminal: a window says it too.
        if (*status == app::EXIT_DATA_FOLDER_IN_USE && !options.headless)
            app::DesktopPlatform::ShowError(app::DataFolderInUse());
        return *status;
    }
    std::unique_ptr<app::Platform> platform;
    if (options.headless) {
        platform = std::make_unique<app::HeadlessPlatform>(options);
    } else {
        // A game started from the menu that quietly ran without a window would seem to do
        // nothing at all: no window is an error, and headless is asked for by name.
        std::string why;
        platform = app::DesktopPlatform::Open(options, why);
        if (!platform) return app::DesktopPlatform::ReportNoWindow(why);
    }
    app::GameLoop loop(options, session, *platform);
    while (loop.Frame()) {}
    return loop.Finish();
}
