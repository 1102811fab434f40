// Makes the game's meshes and their clips: nightward_meshgen --out DIR --group NAME [--stamp FILE]
// Each file goes to DIR/<resource path> with its extension. `--list` prints every resource path
// with its group.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/GeneratorRun.h"
#include "tools/meshes/MonsterArt.h"

int main(int argc, char** argv) {
    const tools::GeneratorArgs args = tools::GeneratorArgs::Parse(argc, argv, "meshgen", "");
    std::vector<tools::MeshEntry> entries;
    tools::MonsterArt::Add(entries);
    if (args.list) {
        tools::PrintEntries(entries);
        return 0;
    }
    if (args.out.empty() || args.group.empty()) {
        std::fprintf(stderr, "usage: nightward_meshgen --out DIR --group NAME [--stamp FILE]\n");
        return 2;
    }
    int made = 0;
    int failed = 0;
    for (const tools::MeshEntry& e : entries) {
        if (!args.Makes(e.group)) continue;
        const std::filesystem::path file = std::filesystem::path(args.out) / e.path;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (!e.write(file.string())) {
            std::fprintf(stderr, "meshgen: cannot write %s\n", file.string().c_str());
            ++failed;
            continue;
        }
        ++made;
    }
    return tools::FinishGeneration("meshgen", args, made, failed, "files");
}
