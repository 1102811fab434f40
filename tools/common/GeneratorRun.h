#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

// The command line both generators share: --out DIR --group NAME [--stamp FILE] [--list] and one
// flag of their own (the speech program, the note texts) whose value lands in `extra`.
struct GeneratorArgs {
    std::string out;
    std::string group;
    std::string extra;
    std::string stamp;
    bool list = false;

    // Unknown arguments and a flag without its value are reported and ignored.
    static GeneratorArgs Parse(int argc, char** argv, const char* tool, const std::string& extraFlag);
    // True when an entry of `entryGroup` is made by this run ("all" makes every group).
    bool Makes(const std::string& entryGroup) const { return group == "all" || entryGroup == group; }
};

// `--list`: every resource path with its group, one per line.
template <class Entry>
void PrintEntries(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) std::printf("%s\t%s\n", e.group.c_str(), e.path.c_str());
}

// The end of a run and its exit status: a group that made nothing, or any file not made, fails;
// otherwise the stamp (when asked for) records how many `things` were made.
int FinishGeneration(const char* tool, const GeneratorArgs& args, int made, int failed, const char* things);

}  // namespace tools
