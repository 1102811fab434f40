// Writes the manual page: nightward_manpage --template FILE --out FILE
// The template's line "@NIGHTWARD_MANUAL_OPTIONS@" becomes one entry for each flag of the
// program's own option table, so the page lists exactly what the parser takes and what --help
// prints.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/Options.h"

namespace {

// Text for troff: backslashes kept, the dashes of a flag ("--at-frame", "-h") as minus signs,
// and a line that would begin with a control character guarded.
std::string Roff(std::string_view text) {
    std::string out;
    bool inFlag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(') inFlag = c == '-';
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && inFlag)
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// A help text as a sentence of the manual: a capital first.
std::string Sentence(std::string_view help) {
    std::string text = Roff(help);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string OptionEntries() {
    std::string out;
    for (const app::OptionSpec& spec : app::OptionTable()) {
        out += ".TP\n\\fB" + Roff(spec.name) + "\\fR";
        if (!spec.value.empty()) {
            const std::string value = "\\fI" + Roff(spec.value) + "\\fR";
            out += spec.valueOptional ? " [" + value + "]" : " " + value;
        }
        out += "\n" + Sentence(spec.help) + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string templateFile, outFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--template") == 0) templateFile = argv[i + 1];
        if (std::strcmp(argv[i], "--out") == 0) outFile = argv[i + 1];
    }
    if (templateFile.empty() || outFile.empty()) {
        std::fprintf(stderr, "usage: nightward_manpage --template FILE --out FILE\n");
        return 2;
    }
    std::ifstream in(templateFile);
    if (!in) {
        std::fprintf(stderr, "manpage: cannot read %s\n", templateFile.c_str());
        return 1;
    }
    std::ostringstream page;
    bool filled = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "@NIGHTWARD_MANUAL_OPTIONS@") {
            page << OptionEntries();
            filled = true;
        } else {
            page << line << '\n';
        }
    }
    if (!filled) {
        std::fprintf(stderr, "manpage: %s has no line @NIGHTWARD_MANUAL_OPTIONS@\n", templateFile.c_str());
        return 1;
    }
    std::ofstream out(outFile, std::ios::binary);
    out << page.str();
    if (!out) {
        std::fprintf(stderr, "manpage: cannot write %s\n", outFile.c_str());
        return 1;
    }
    return 0;
}
