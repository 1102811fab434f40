#include "engine/data/Resources.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The void pointer that load returns must point to the type the loader is registered under: the
// typed templates in the header cast it back without a check.
struct Loader {
    Resources::Extensions extensions;
    std::function<std::shared_ptr<void>(const fs::path&)> load;
};

struct ResourcesState {
    std::vector<fs::path> defaultRoots;
    std::vector<fs::path> roots;
    std::map<std::type_index, Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // Files already reported as unusable, so a resource asked for by ninety objects is one line.
    std::set<std::string> reported;
};

ResourcesState& State() {
    static ResourcesState state;
    return state;
}

// A refused path goes into the log, and it may hold anything: keep the line one printable line.
std::string Printable(std::string_view text) {
    std::string out;
    // The cast is needed because iscntrl is undefined for the negative values a plain char can
    // hold, such as the bytes of UTF-8 text.
    for (char c : text) out += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    return out;
}

// Why `path` is not a resource path, or empty when it is one.
std::string_view Problem(std::string_view path) {
    if (path.empty()) return "it is empty";
    if (path.find('\0') != std::string_view::npos) return "it holds a NUL character";
    // On this system a backslash is an ordinary character, but data written elsewhere may mean a
    // separator by it, and "..\\" must not become a way around the ".." rule.
    if (path.find('\\') != std::string_view::npos) return "it holds a backslash";
    // Joining a root with an absolute path would drop the root altogether, so this has to be
    // refused before any path is built.
    if (path.front() == '/') return "it is absolute";
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size, and finds an empty part. For "a/b" the start moves from 0 to 2 to 4 and the loop
    // ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return "it has an empty part";
        if (part == "." || part == "..") return "it has a '.' or '..' part";
        start = end + 1;
    }
    return {};
}

bool CheckPath(std::string_view path) {
    std::string_view problem = Problem(path);
    if (problem.empty()) return true;
    Log::Warning("Resources: refused the path \"" + Printable(path) + "\": " + std::string(problem));
    return false;
}

fs::path CanonicalRoot(const fs::path& root) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(root, error);
    if (error) real = root.lexically_normal();
    // A path that ends in a slash has an empty last element, which would match nothing in
    // IsInside; "/assets/" becomes "/assets" here.
    if (real.filename().empty()) real = real.parent_path();
    return real;
}

// Compares whole path elements, not characters, so "/assets2/a.png" is not inside "/assets". Both
// paths must already have their links resolved, or the answer means nothing.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    auto [rootPart, candidatePart] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootPart == root.end();
}

enum class Found { No, Yes };

// Says once why a file that is there cannot be used, naming it.
void ReportUnusable(const fs::path& candidate, const std::string& why) {
    if (!State().reported.insert(candidate.string()).second) return;
    Log::Warning("Resources: \"" + Printable(candidate.string()) + "\" cannot be used: " + why);
}

// Whether `candidate` exists as a file (or folder) inside `root` once every link is followed.
// A link that leads outside is refused loudly: it is either a packaging mistake or an attack.
// Something else in the resource's place (a folder where a file belongs, a FIFO, a link that
// loops, a file that cannot be looked at) is named once as what it is, and counts as absent.
Found Examine(const fs::path& root, const fs::path& candidate, bool wantFolder, std::string_view resourcePath) {
    std::error_code error;
    fs::file_status status = fs::status(candidate, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        ReportUnusable(candidate, error.message());
        return Found::No;
    }
    if (error || !fs::exists(status)) return Found::No;
    if (wantFolder && !fs::is_directory(status)) {
        ReportUnusable(candidate, "it is a file, not a folder");
        return Found::No;
    }
    if (!wantFolder && !fs::is_regular_file(status)) {
        ReportUnusable(candidate, fs::is_directory(status) ? "it is a folder, not a file"
                                                           : "it is not a regular file (a FIFO, a device or a socket)");
        return Found::No;
    }
    fs::path real = fs::canonical(candidate, error);
    if (error) return Found::No;
    fs::path realRoot = CanonicalRoot(root);
    if (!IsInside(realRoot, real)) {
        Log::Warning("Resources: refused the path \"" + Printable(resourcePath) + "\": \"" + candidate.string() +
                     "\" leads to \"" + real.string() + "\", outside the assets folder \"" + realRoot.string() + "\"");
        return Found::No;
    }
    return Found::Yes;
}

bool HasExtension(const std::string& name, const Resources::Extensions& extensions) {
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        // The name must be longer than the extension, so a file called just ".json" does not
        // match. The comparison is case-sensitive.
        return name.size() > extension.size() && name.ends_with(extension);
    });
}

std::shared_ptr<void> LoadFile(std::type_index type, const Loader& loader, const fs::path& file) {
    ResourcesState& state = State();
    // The path is normalized so that different spellings of one file, such as "a/./b.png" and
    // "a/b.png", share an entry.
    auto key = std::make_pair(type, file.lexically_normal().string());
    // A file its loader refused is remembered as nothing, so ten materials of one damaged
    // picture log it once; clearing the cache (or new roots) tries it again.
    if (auto cached = state.cache.find(key); cached != state.cache.end()) return cached->second;
    std::shared_ptr<void> loaded;
    try {
        loaded = loader.load(file);
    } catch (const std::exception& failure) {
        Log::Error("Resources: could not load \"" + file.string() + "\": " + failure.what());
    }
    // Reached after a caught exception too, with a null pointer; that is what makes the failure
    // remembered.
    state.cache.emplace(std::move(key), loaded);
    return loaded;
}

// The pointer leads into the loaders map, whose nodes stay in place when others are added; it is
// good until this type is unregistered.
const Loader* FindLoader(std::type_index type, std::string_view path) {
    ResourcesState& state = State();
    auto found = state.loaders.find(type);
    if (found != state.loaders.end()) return &found->second;
    Log::Error("Resources: no loader is registered for the kind of resource asked for at \"" + Printable(path) +
               "\" (" + type.name() + ")");
    return nullptr;
}

}  // namespace

const Resources::Extensions& Resources::DefaultExtensions() {
    static const Extensions extensions = {".json", ".ogg", ".wav", ".png", ".txt"};
    return extensions;
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    for (fs::path& root : roots) {
        std::error_code error;
        fs::path absolute = fs::absolute(root, error);
        if (!error) root = absolute;
    }
    State().roots = std::move(roots);
    State().cache.clear();
    State().reported.clear();
}

const std::vector<fs::path>& Resources::Roots() { return State().roots; }

void Resources::SetDefaultRoots(std::vector<fs::path> roots) {
    SetRoots(std::move(roots));
    State().defaultRoots = State().roots;
}

bool Resources::IsValidPath(std::string_view path) { return Problem(path).empty(); }

std::optional<fs::path> Resources::ResolveFile(std::string_view path, const Extensions& extensions) {
    if (!CheckPath(path)) return std::nullopt;
    // Roots are the outer loop, so an earlier root wins even with a later extension: with
    // {".json", ".txt"}, "a.txt" in the first root beats "a.json" in the second.
    for (const fs::path& root : State().roots) {
        for (const std::string& extension : extensions) {
            // The extension is appended to the text, not swapped in, so "level.1" becomes
            // "level.1.json" and keeps its dot.
            fs::path candidate = root / (std::string(path) + extension);
            if (Examine(root, candidate, false, path) == Found::Yes) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> Resources::ResolveFolder(std::string_view path) {
    if (!CheckPath(path)) return std::nullopt;
    for (const fs::path& root : State().roots) {
        fs::path candidate = root / std::string(path);
        if (Examine(root, candidate, true, path) == Found::Yes) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
    std::optional<fs::path> file = ResolveFile(path, {".json", ".txt"});
    if (!file) return std::nullopt;
    return FileSystem::ReadFile(*file);
}

std::vector<fs::path> Resources::ListFolder(std::string_view path, const Extensions& extensions) {
    std::vector<std::pair<std::string, fs::path>> files;
    if (!CheckPath(path)) return {};
    std::set<std::string> seen;
    for (const fs::path& root : State().roots) {
        fs::path folder = root / std::string(path);
        if (Examine(root, folder, true, path) == Found::No) continue;
        // Stepping with an error code: a folder that changes or fails half-way ends the listing
        // with a log line instead of an exception.
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            std::string name = entry->path().filename().string();
            if (name.starts_with('.') || !HasExtension(name, extensions) || seen.contains(name)) continue;
            // The folder itself passed, but a link inside it can still lead elsewhere, so each
            // entry is examined too.
            if (Examine(root, entry->path(), false, std::string(path) + "/" + name) == Found::No) continue;
            // Noted after the checks, so a refused entry in one root does not hide a usable file
            // of the same name in a later one.
            seen.insert(name);
            files.emplace_back(name, entry->path());
        }
        if (error) Log::Warning("Resources: could not list \"" + folder.string() + "\": " + error.message());
    }
    // Directory order is unspecified. Names are unique by now, so comparing them alone fixes the
    // order completely.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<fs::path> sorted;
    sorted.reserve(files.size());
    for (auto& [name, file] : files) sorted.push_back(std::move(file));
    return sorted;
}

bool Resources::FirstTimeMissing(std::string_view path) {
    return State().reported.insert("missing resource " + std::string(path)).second;
}

void Resources::ClearCache() {
    State().cache.clear();
    State().reported.clear();
}

void Resources::ResetForTests() {
    State().roots = State().defaultRoots;
    State().cache.clear();
    State().reported.clear();
}

void Resources::RegisterErased(std::type_index type, Extensions extensions, ErasedLoader loader) {
    State().loaders.insert_or_assign(type, Loader{std::move(extensions), std::move(loader)});
    // Objects made by an earlier loader of this type must not outlive it in the cache.
    std::erase_if(State().cache, [type](const auto& item) { return item.first.first == type; });
}

// From here on a load of this type fails in FindLoader, even for a file that was loaded before,
// because the loader is looked up ahead of the cache.
void Resources::UnregisterErased(std::type_index type) {
    State().loaders.erase(type);
    std::erase_if(State().cache, [type](const auto& item) { return item.first.first == type; });
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, bool* found) {
    // Cleared first so that each early return leaves a defined answer. It turns true before the
    // loader runs, so a null result with true means the file was there but could not be used.
    if (found) *found = false;
    const Loader* loader = FindLoader(type, path);
    if (!loader) return nullptr;
    std::optional<fs::path> file = ResolveFile(path, loader->extensions);
    if (!file) return nullptr;
    if (found) *found = true;
    return LoadFile(type, *loader, *file);
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, std::string_view folder) {
    const Loader* loader = FindLoader(type, folder);
    if (!loader) return {};
    std::vector<std::shared_ptr<void>> loaded;
    // Goes through the same LoadFile as a single load, so a file already loaded by its path gives
    // the same object here.
    for (const fs::path& file : ListFolder(folder, loader->extensions)) {
        if (std::shared_ptr<void> item = LoadFile(type, *loader, file)) loaded.push_back(std::move(item));
    }
    return loaded;
}

}  // namespace engine
