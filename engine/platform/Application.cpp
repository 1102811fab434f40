/*
 * Keeps the process-wide state of a run and deals with the operating system for it: data folder,
 * platform, language, opening links, quitting and fatal problems. The static methods share one
 * ApplicationState, and values set by code are looked at before the environment and the built-in
 * defaults. The data folder is resolved on first use and then cached, so an override has to be set
 * before ClaimPersistentDataPath, whose lock stays on the folder it was made for.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/UserFolders.h"

#ifndef NIGHTWARD_APPLICATION_ID
#error "NIGHTWARD_APPLICATION_ID must come from the build settings"
#endif

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so the opener
// inherits the game's environment.
extern char** environ;

namespace engine {

namespace {

// Android comes first because its compilers also define the Linux macros. A target that matches no
// branch, such as a web build, counts as Linux; IPhone can only come from SetPlatform.
constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::MacDesktop;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsDesktop;
#else
    return RuntimePlatform::LinuxDesktop;
#endif
}

// An empty optional means "not set", and ResetForTests relies on the defaults here being the state
// of a fresh run.
struct ApplicationState {
    std::optional<std::filesystem::path> dataFolderOverride;
    std::optional<std::filesystem::path> dataFolder;  // resolved and created
    RuntimePlatform platform = BuildPlatform();
    std::optional<SystemLanguage> languageOverride;
    std::optional<SystemLanguage> runLanguage;
    std::string openerCommand;
    // Links accepted by OpenURL, in order, including those a headless run did not open and those
    // whose opener failed to start.
    std::vector<std::string> openedLinks;
    bool headless = false;
    bool quitRequested = false;
    int focusLost = 0;
    std::string fatal;
    // Held from the claim to the end of the run.
    std::unique_ptr<InstanceLock> dataFolderLock;
};

// Built on the first call, so it can be used from another file's static initialisation too.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

// An unset variable and an empty one look the same to callers, which then go on to their next
// source.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Fixes a relative folder to the working directory of this moment: "saves" in /home/a gives
// /home/a/saves, whatever the directory is later. If that fails, the folder is used as given.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute;
}

// The override wins, then the environment variable, then the user's data home. The folder is not
// created here.
std::filesystem::path ResolveDataFolder() {
    ApplicationState& state = State();
    if (state.dataFolderOverride) return Absolute(*state.dataFolderOverride);
    std::string fromEnvironment = Environment("NIGHTWARD_DATA_DIR");
    if (!fromEnvironment.empty()) return Absolute(fromEnvironment);
    return UserFolders::DataHome() / "nightward";
}

// Several codes may share a language, as "nb", "nn" and "no" do; each code appears once, so the
// order of rows does not matter.
struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639 codes as locale names start with them (with the older "iw" and "in" still seen).
constexpr LanguageCode kLanguageCodes[] = {
    {"ar", SystemLanguage::Arabic},     {"hy", SystemLanguage::Armenian},   {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},    {"zh", SystemLanguage::Chinese},
    {"hr", SystemLanguage::Croatian},   {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"ka", SystemLanguage::Georgian},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"kk", SystemLanguage::Kazakh},     {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::Serbian},    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

std::string LocaleFromEnvironment() {
    // The order is the POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Environment(name);
        if (!value.empty()) return value;
    }
    // Only a query: setting the locale here would change number formatting for the whole game.
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    // A program that has not set a locale gets "C" here, which LanguageFromLocale turns into
    // Unknown.
    return current ? std::string(current) : std::string();
}

#ifdef __EMSCRIPTEN__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM names its arguments $0...
// The script receives the link as a pointer into the module's memory, hence UTF8ToString.
// "noopener" keeps the opened page from getting a handle on the game's page.
void OpenFromPage(const std::string& link) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, link.c_str());
}
#pragma clang diagnostic pop
#else
void ReapWhenDone(pid_t child) {
    // The opener may stay up as long as the browser it started; waiting on the game thread would
    // freeze the game, and not waiting would leave a zombie.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; any other error ends the
        // thread.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
}
#endif

// Makes text fit for one log line: a newline or escape character becomes '?', so "a\nb" prints as
// "a?b". The cast matters because iscntrl is undefined for negative values.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) out += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    return out;
}

}  // namespace

// A folder that could not be created is still cached and returned, so the error is logged once and
// later file operations meet the missing folder themselves.
std::filesystem::path Application::PersistentDataPath() {
    ApplicationState& state = State();
    if (state.dataFolder) return *state.dataFolder;
    std::filesystem::path folder = ResolveDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Log::Error("Could not create the data folder \"" + folder.string() + "\": " + error.message());
    state.dataFolder = folder;
    return folder;
}

// The lock is tried once per run: later calls report the status of that same lock. Only Failed is
// logged here; the caller has to act on the other statuses.
InstanceLock::Status Application::ClaimPersistentDataPath() {
    ApplicationState& state = State();
    if (!state.dataFolderLock) state.dataFolderLock = std::make_unique<InstanceLock>(PersistentDataPath());
    const InstanceLock& lock = *state.dataFolderLock;
    if (lock.GetStatus() == InstanceLock::Status::Failed) {
        Log::Error("The data folder cannot be claimed for this run (" + lock.Failure() +
                   "); a second run on it would write over this one's save");
    }
    return lock.GetStatus();
}

std::filesystem::path Application::StatePath() { return UserFolders::StateHome() / "nightward"; }

void Application::ReportFocusLost() { ++State().focusLost; }
int Application::FocusLostCount() { return State().focusLost; }

void Application::SetPersistentDataPath(std::filesystem::path folder) {
    State().dataFolderOverride = std::move(folder);
    // Makes the next PersistentDataPath call resolve and create the new folder.
    State().dataFolder.reset();
}

RuntimePlatform Application::Platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Application::IsMobilePlatform() {
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhone;
}

bool Application::IsDesktopPlatform() { return !IsMobilePlatform(); }

SystemLanguage Application::GetSystemLanguage() {
    if (State().languageOverride) return *State().languageOverride;
    // Read afresh on each call, not cached.
    return LanguageFromLocale(LocaleFromEnvironment());
}

void Application::SetSystemLanguage(SystemLanguage language) { State().languageOverride = language; }

// Stored apart from the system language: GetSystemLanguage does not look at it.
std::optional<SystemLanguage> Application::LanguageForRun() { return State().runLanguage; }
void Application::SetLanguageForRun(std::optional<SystemLanguage> language) { State().runLanguage = language; }

SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    // "C" and "POSIX" are the absence of a choice, not English: they give Unknown, and the game
    // applies its own fallback for an unknown language.
    size_t end = locale.find_first_of("_.@-");
    // "pt_BR.UTF-8" is cut at '_' to "pt" and "sr@latin" to "sr"; with no separator the whole text
    // is the code.
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.code == code) return entry.language;
    }
    return SystemLanguage::Unknown;
}

std::string_view Application::Identifier() { return NIGHTWARD_APPLICATION_ID; }

// True means the link was accepted and, outside a headless run, handed over; it does not tell
// whether a page appeared.
bool Application::OpenURL(std::string_view link) {
    // A NUL would cut the link short as a C string, and a leading '-' would be read by the opener
    // as an option.
    if (link.empty() || link.find('\0') != std::string_view::npos || link.front() == '-') {
        Log::Warning("Refused to open the link \"" + Printable(link) +
                     "\": it is empty, holds a NUL or starts with '-'");
        return false;
    }
    ApplicationState& state = State();
    // Recorded before the headless check, so a headless run can still be asked what it would have
    // opened.
    state.openedLinks.emplace_back(link);
    if (state.headless) return true;
#ifdef __EMSCRIPTEN__
    // The page opens it: a phone's browser hands a store link to the store.
    OpenFromPage(std::string(link));
    return true;
#else
    // The command is a single program name or path, not a command line: no shell splits it or
    // reads the link, which goes as one argument.
    std::string opener = state.openerCommand;
    if (opener.empty()) opener = Environment("NIGHTWARD_OPENER");
    if (opener.empty()) opener = "xdg-open";
    std::string argument(link);
    char* arguments[] = {opener.data(), argument.data(), nullptr};

    // The opener must not read the game's terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // Searches PATH for a name without a slash, and returns the error number itself instead of
    // setting errno.
    int error = ::posix_spawnp(&child, opener.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Error("Could not open the link \"" + Printable(link) + "\" with \"" + opener +
                   "\": " + std::strerror(error));
        return false;
    }
    ReapWhenDone(child);
    return true;
#endif
}

const std::vector<std::string>& Application::OpenedLinks() { return State().openedLinks; }
void Application::SetOpenerCommand(std::string command) { State().openerCommand = std::move(command); }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::IsHeadless() { return State().headless; }

// Only raises a flag: the run goes on until something polls QuitRequested, and CancelQuit can take
// it back before then.
void Application::Quit() { State().quitRequested = true; }
bool Application::QuitRequested() { return State().quitRequested; }
void Application::CancelQuit() { State().quitRequested = false; }

void Application::ReportFatal(std::string problem) {
    // The first problem is kept; later ones are neither stored nor logged.
    if (!State().fatal.empty()) return;
    Log::Error("The game cannot go on: " + problem);
    State().fatal = std::move(problem);
}
const std::string& Application::FatalProblem() { return State().fatal; }

// Also drops the data folder lock, so the next claim makes a new one.
void Application::ResetForTests() { State() = ApplicationState{}; }

}  // namespace engine
