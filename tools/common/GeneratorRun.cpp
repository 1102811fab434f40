/*
 * Handles the command line and the exit code for the generator tools. Parse fills the arguments
 * and only warns about what it cannot use, leaving required values for the caller to check;
 * FinishGeneration turns the final counts into a result for the build.
 */
#include "tools/common/GeneratorRun.h"

#include <fstream>

namespace tools {

GeneratorArgs GeneratorArgs::Parse(int argc, char** argv, const char* tool, const std::string& extraFlag) {
    GeneratorArgs args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own index, so the value is not read again as a flag. A flag at the
        // very end leaves its target unchanged.
        auto value = [&](std::string& target) {
            if (i + 1 < argc) {
                target = argv[++i];
            } else {
                std::fprintf(stderr, "%s: %s needs a value\n", tool, arg.c_str());
            }
        };
        if (arg == "--out")
            value(args.out);
        else if (arg == "--group")
            value(args.group);
        else if (arg == extraFlag)
            value(args.extra);
        else if (arg == "--stamp")
            value(args.stamp);
        else if (arg == "--list")
            args.list = true;
        else
            std::fprintf(stderr, "%s: unknown argument %s (ignored)\n", tool, arg.c_str());
    }
    return args;
}

int FinishGeneration(const char* tool, const GeneratorArgs& args, int made, int failed, const char* things) {
    // A group that matches no entry, such as a misspelt one, is an error rather than an empty
    // success.
    if (made == 0 && failed == 0) {
        std::fprintf(stderr, "%s: group \"%s\" has no %s\n", tool, args.group.c_str(), things);
        return 1;
    }
    if (failed > 0) return 1;
    // Written only when every clip succeeded, so a partly failed run does not refresh the stamp.
    if (!args.stamp.empty()) std::ofstream(args.stamp) << made << " " << things << "\n";
    return 0;
}

}  // namespace tools
