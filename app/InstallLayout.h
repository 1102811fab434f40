#pragma once

#include <filesystem>
#include <vector>

namespace app {

// An installed game keeps its data beside its program, as Debian lays games out:
// <prefix>/games/nightward and <prefix>/share/games/nightward/{assets,generated-assets}. Given the
// running program's path, returns those two folders when both are there, else nothing (a game
// run from its build tree uses the folders the build wrote into it).
std::vector<std::filesystem::path> InstalledAssetRoots(const std::filesystem::path& program);

// The running program's own path (from /proc/self/exe), or empty.
std::filesystem::path RunningProgram();

}  // namespace app
