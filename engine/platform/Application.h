#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/InstanceLock.h"
#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

// What the game asks of the machine it runs on: where its data lives, what kind of device this
// is, the user's language, its own identifier, opening links and quitting.
class Application {
public:
    // The folder for the save file. First of: SetPersistentDataPath (the --data-dir flag), the
    // environment variable NIGHTWARD_DATA_DIR, $XDG_DATA_HOME/nightward,
    // ~/.local/share/nightward. Created on first use.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path folder);
    // Claims the data folder for this run until it ends (see InstanceLock): InUse when another
    // run has it. A folder that cannot hold the lock is logged and the run goes on (Failed).
    static InstanceLock::Status ClaimPersistentDataPath();

    // The folder for what the game keeps about its own runs (the log files):
    // $XDG_STATE_HOME/nightward, or ~/.local/state/nightward. Not created here.
    static std::filesystem::path StatePath();

    // The machine kind; the build's own desktop unless SetPlatform changed it.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform();
    static bool IsDesktopPlatform();

    // The user's language from the locale (LC_ALL, LC_MESSAGES, LANG, then the C library's
    // current message locale), unless SetSystemLanguage fixed it (tests, a desktop flag).
    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // A language for this run alone (the command line's): the game speaks it over the one the
    // player chose and stored, and never stores it; nothing once the player chooses one.
    static std::optional<SystemLanguage> LanguageForRun();
    static void SetLanguageForRun(std::optional<SystemLanguage> language);
    // The language of one locale name such as "uk_UA.UTF-8", "de", "be_BY@latin" or "pt-BR".
    static SystemLanguage LanguageFromLocale(std::string_view locale);

    // The identifier the store knows the game by (build setting NIGHTWARD_APPLICATION_ID).
    static std::string_view Identifier();

    // Hands `link` to the desktop's opener ("xdg-open", or SetOpenerCommand, or the environment
    // variable NIGHTWARD_OPENER) as one argument, without a shell. Every accepted link is
    // recorded; in a headless run nothing is started. A link that is empty, holds a NUL or
    // starts with '-' (the opener would read it as an option) is refused with a log line.
    // True when the link was accepted (and, outside headless runs, the opener started).
    static bool OpenURL(std::string_view link);
    static const std::vector<std::string>& OpenedLinks();
    static void SetOpenerCommand(std::string command);
    static void SetHeadless(bool headless);
    static bool IsHeadless();

    // The window lost the focus or was minimised (the desktop loop says so; headless runs never
    // do). The game reads the count and compares it with the one it saw last.
    static void ReportFocusLost();
    static int FocusLostCount();

    // Asks the application loop to stop at the end of the frame.
    static void Quit();
    static bool QuitRequested();
    // Forgets a quit request made this frame (a soak's monkey goes back to the menu instead).
    static void CancelQuit();

    // Something the game cannot go on without is missing or damaged (the player's template, the
    // menu's scene): the run ends and says so, rather than leaving a black window. The first
    // problem reported is the one told; FatalProblem is empty while there is none.
    static void ReportFatal(std::string problem);
    static const std::string& FatalProblem();

    // Forgets every override, the recorded links, a quit request and a fatal problem.
    static void ResetForTests();
};

}  // namespace engine
