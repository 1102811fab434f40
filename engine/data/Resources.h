#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Loading by resource path ("Audio/Sounds/death", "Localization/En/Texts", "Player"): a path
// relative to the assets roots, without extension. The roots are searched in order (the game's:
// the text sources, then the generated clips and pictures); within a root the extensions are
// tried in the order given. A path can never reach outside its root: "..", absolute paths,
// backslashes, NUL, empty parts and links that lead out of the root are refused with one log
// line. A resource that simply is not there gives nothing and logs nothing: whether that is an
// error is the caller's call.
class Resources {
public:
    using Extensions = std::vector<std::string>;

    // ".json", ".ogg", ".wav", ".png", ".txt", in that order.
    static const Extensions& DefaultExtensions();

    // The folders searched, in order (the app's --assets flag). Relative ones are taken from the
    // current folder at the time of the call.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
    // The roots a program starts with and ResetForTests returns to; none unless set. Only
    // programs that run from the build tree set them (see SourceTreeRoots.cpp): the game finds
    // its data from its own place.
    static void SetDefaultRoots(std::vector<std::filesystem::path> roots);

    // True when `path` is a well-formed resource path; says nothing of whether it exists.
    static bool IsValidPath(std::string_view path);

    // The first existing file for `path` with one of `extensions` appended.
    static std::optional<std::filesystem::path> ResolveFile(std::string_view path,
                                                            const Extensions& extensions = DefaultExtensions());
    // The first root that holds `path` as a folder.
    static std::optional<std::filesystem::path> ResolveFolder(std::string_view path);

    // The content of a text resource (".json", then ".txt").
    static std::optional<std::string> ReadText(std::string_view path);

    // Every file directly inside the folder `path` whose name ends in one of `extensions`, from
    // every root that has the folder (a name found in an earlier root hides the same name in a
    // later one), sorted by file name byte by byte so every run loads them in the same order.
    // Hidden files (leading '.') are skipped.
    static std::vector<std::filesystem::path> ListFolder(std::string_view path,
                                                         const Extensions& extensions = DefaultExtensions());

    // Typed loading through a loader that a module registers for its type (audio clips,
    // pictures). A loaded resource is cached by its file and shared: loading the same file again
    // gives the same object. A loader returns nullptr for a file it cannot use, after logging why;
    // a loader that throws is caught and logged. Either way the file then loads as nothing
    // without another line until the cache is cleared.
    template <class T>
    static void RegisterLoader(Extensions extensions,
                               std::function<std::shared_ptr<T>(const std::filesystem::path&)> loader) {
        RegisterErased(typeid(T), std::move(extensions),
                       [loader = std::move(loader)](const std::filesystem::path& file) -> std::shared_ptr<void> {
                           return loader(file);
                       });
    }
    template <class T>
    static void UnregisterLoader() {
        UnregisterErased(typeid(T));
    }
    // With `found` given, it tells whether a file was there at all: nothing from a file that
    // was found means its loader refused it, and that was logged once already.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, bool* found = nullptr) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, found));
    }
    // True the first time a missing resource path is asked about since the cache was last
    // cleared: ninety objects that name one missing picture make one line, not ninety.
    static bool FirstTimeMissing(std::string_view path);
    // Every resource of type T in a folder, in ListFolder's order; files the loader refuses are
    // left out.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> loaded;
        for (std::shared_ptr<void>& item : LoadAllErased(typeid(T), folder)) {
            loaded.push_back(std::static_pointer_cast<T>(std::move(item)));
        }
        return loaded;
    }

    // Drops every cached resource (objects still held elsewhere live on).
    static void ClearCache();
    // Default roots and an empty cache. Registered loaders stay: modules register them once.
    static void ResetForTests();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;
    static void RegisterErased(std::type_index type, Extensions extensions, ErasedLoader loader);
    static void UnregisterErased(std::type_index type);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path, bool* found);
    static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view folder);
};

}  // namespace engine
