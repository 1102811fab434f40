// Makes the game's pictures: nightward_imagegen --out DIR --group NAME [--notes FILE] [--stamp FILE]
// Each picture goes to DIR/<resource path>.png. `--list` prints every resource path with its group.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/GeneratorRun.h"
#include "tools/common/Rng.h"
#include "tools/images/InterfaceArt.h"
#include "tools/images/NoteArt.h"
#include "tools/images/SlideArt.h"
#include "tools/images/SurfaceArt.h"

namespace {

// Reads the note texts; a damaged file gives no notes and a line saying why.
void AddNotes(const std::string& file, std::vector<tools::ImageEntry>& entries, bool& broken) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "imagegen: cannot read the note texts %s\n", file.c_str());
        broken = true;
        return;
    }
    // Exceptions are switched off here, so bad JSON comes back as a discarded value and is caught
    // by the test below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("notes") || !doc["notes"].is_array()) {
        std::fprintf(stderr, "imagegen: %s is not a note list (expected an object with \"notes\")\n", file.c_str());
        broken = true;
        return;
    }
    // The digits are joined by single spaces, so a code of 1234 becomes "1 2 3 4". Without a
    // string padlockCode this stays empty, and the notes are still made.
    std::string spacedCode;
    if (doc.contains("padlockCode") && doc["padlockCode"].is_string()) {
        for (char c : doc["padlockCode"].get<std::string>()) {
            spacedCode += spacedCode.empty() ? std::string(1, c) : std::string(" ") + c;
        }
    }
    for (const auto& note : doc["notes"]) {
        if (!note.is_object() || !note.contains("id") || !note["id"].is_string()) {
            std::fprintf(stderr, "imagegen: %s: a note without a string \"id\" is skipped\n", file.c_str());
            // A bad note does not stop the others: it is skipped, and the flag makes the whole run
            // fail at the end.
            broken = true;
            continue;
        }
        const std::string id = note["id"].get<std::string>();
        for (const char* lang : {"en", "ru"}) {
            if (!note.contains(lang) || !note[lang].is_string()) {
                std::fprintf(stderr, "imagegen: %s: note %s has no \"%s\" text\n", file.c_str(), id.c_str(), lang);
                broken = true;
                continue;
            }
            const std::string path = std::string("Notes/") + (lang[0] == 'e' ? "En/" : "Ru/") + id;
            const std::string text = note[lang].get<std::string>();
            // The text, code and path are captured by value because the drawing runs long after
            // this function has returned. The seed comes from the path, so the two languages of
            // one note get different seeds.
            entries.push_back({path, "notes", tools::NoteArt::Width, tools::NoteArt::Height, false,
                               [text, spacedCode, path](tools::Canvas& c) {
                                   tools::NoteArt::Draw(text, spacedCode, tools::Rng::SeedFromName(path), c);
                                   return true;
                               }});
        }
    }
}

}  // namespace

// Builds the full table of pictures first, then either lists it or draws the entries of the chosen
// group. Exit status 2 means missing arguments, and a listing returns 1 when the note file had
// faults.
int main(int argc, char** argv) {
    const tools::GeneratorArgs args = tools::GeneratorArgs::Parse(argc, argv, "imagegen", "--notes");

    std::vector<tools::ImageEntry> entries;
    // Slides 1 to 4 go to the start show and 5 to 10 to the final one; the numbering runs on
    // across both folders.
    for (int n = 1; n <= 10; ++n) {
        const std::string path =
            std::string(n <= 4 ? "SlideShow/StartSlideShow/" : "SlideShow/FinalSlideShow/") + std::to_string(n);
        entries.push_back({path, "slides", tools::SlideArt::Width, tools::SlideArt::Height, false,
                           [n](tools::Canvas& c) { return tools::SlideArt::Draw(n, c); }});
    }
    tools::InterfaceArt::Add(entries);
    tools::SurfaceArt::Add(entries);
    bool broken = false;
    // The note file is read only when its entries are needed, so another group can be made even if
    // that file is damaged. A listing needs no group and therefore reads it too.
    if (!args.extra.empty() && (args.Makes("notes") || args.list)) {
        AddNotes(args.extra, entries, broken);
    }

    if (args.list) {
        tools::PrintEntries(entries);
        return broken ? 1 : 0;
    }
    if (args.out.empty() || args.group.empty()) {
        std::fprintf(stderr, "usage: nightward_imagegen --out DIR --group NAME [--notes FILE] [--stamp FILE]\n");
        return 2;
    }
    // A damaged note file counts as one failure, however many notes were bad, and the good ones
    // are still drawn.
    int made = 0, failed = broken ? 1 : 0;
    for (const auto& e : entries) {
        if (!args.Makes(e.group)) continue;
        const std::filesystem::path file = std::filesystem::path(args.out) / (e.path + (e.scalable ? ".svg" : ".png"));
        std::error_code ec;
        // The folder must exist before the canvas does, since a scalable canvas is given its file
        // at construction. An error here is not reported by itself; it shows up as a failed save.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::unique_ptr<tools::Canvas> canvas = e.scalable
                                                    ? std::make_unique<tools::Canvas>(e.width, e.height, file.string())
                                                    : std::make_unique<tools::Canvas>(e.width, e.height, e.alpha);
        std::string error;
        // A drawing that returns false is never saved, and the error text then stays empty, which
        // is what selects "nothing drawn" below.
        const bool saved =
            e.draw(*canvas) && (e.scalable ? canvas->FinishSvg(error) : canvas->SavePng(file.string(), error));
        if (!saved) {
            std::fprintf(stderr, "imagegen: %s not made: %s\n", e.path.c_str(),
                         error.empty() ? "nothing drawn" : error.c_str());
            ++failed;
            continue;
        }
        ++made;
    }
    return tools::FinishGeneration("imagegen", args, made, failed, "pictures");
}
