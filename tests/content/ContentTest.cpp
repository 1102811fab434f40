// Checks the generated clips and pictures as the game will load them: every resource path the
// code asks for exists and decodes, sounds are audible, unclipped and of a length that fits their
// use, pictures have their size and are not blank, and the generators are repeatable.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Decodes the generated clips and pictures with the stb libraries, measures them and holds the
// results against limits chosen for their use. Decode and Load hand back empty data when a file is
// missing or broken, so the tests check for that before they measure. Further tests compare the
// notes with their pictures, the padlock code and the floor plans, and run the generators twice to
// compare the output byte by byte. The tests share only the two root folders and constant tables,
// so they can run in any order.
const fs::path generated = NIGHTWARD_GENERATED_ASSETS_DIR;
const fs::path assets = NIGHTWARD_ASSETS_DIR;

struct Clip {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    std::vector<short> samples;  // interleaved
    // Samples of all channels lie in one vector, so the count is divided by the channels first:
    // 88200 samples in stereo at 44100 Hz are 1 s. A clip that was not decoded has no channels and
    // gives 0.
    double Seconds() const { return channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0; }
};

// Returns a copy of the decoded samples; ok stays false when the file cannot be read or holds no
// frames.
Clip Decode(const fs::path& file) {
    Clip c;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(file.string().c_str(), &c.channels, &c.rate, &data);
    if (frames > 0 && data != nullptr) {
        // The decoder counts frames, one sample for each channel, so the buffer is frames times
        // channels long.
        c.samples.assign(data, data + static_cast<std::size_t>(frames) * static_cast<std::size_t>(c.channels));
        c.ok = true;
    }
    // The decoder allocates the buffer with malloc and leaves it to the caller; freeing a null
    // pointer after a failure does nothing.
    std::free(data);
    return c;
}

// Root mean square loudness on a scale where full volume is 1: samples that are all 16384 or
// -16384 give 0.5. An empty clip gives 0, which fails the audibility checks.
double Rms(const Clip& c) {
    double sum = 0.0;
    for (short s : c.samples) {
        sum += (s / 32768.0) * (s / 32768.0);
    }
    return c.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(c.samples.size()));
}

std::size_t ClippedSamples(const Clip& c) {
    // Counts samples at the ends of the 16-bit range. -32767 counts as well as -32768, so that
    // both directions are judged alike.
    return static_cast<std::size_t>(
        std::count_if(c.samples.begin(), c.samples.end(), [](short s) { return s >= 32767 || s <= -32767; }));
}

// A resource path the game loads, how many clips it must give (1 for a single clip) and the
// length range each clip needs for its use, in seconds.
struct SoundUse {
    const char* path;
    // True when path is a folder whose .ogg files are all checked, false when it is one clip named
    // without its extension.
    bool folder;
    std::size_t minClips;
    double minSeconds;
    double maxSeconds;
};

// The upper limit of a replayed clip keeps it from running into its next start: a heartbeat lasts
// 1.0 s at most and is repeated after 1.0 s or more. One clip of a folder also has a row of its
// own, because the folder's row asks only for a number of clips, not for that name.
const SoundUse soundUses[] = {
    // music: long loops, the stinger the looped track follows 1.18 s later, the credits roll
    {"Audio/Music/ambient_02", false, 1, 30.0, 180.0},
    {"Audio/Music/morgue_theme", false, 1, 30.0, 180.0},
    {"Audio/Music/Monster/monster_intro", false, 1, 1.1, 1.3},
    {"Audio/Music/Monster/monster_track", false, 1, 8.0, 120.0},
    {"Audio/Music/final_theme", false, 1, 20.0, 180.0},
    {"Audio/Music/titles-theme-1", false, 1, 48.0, 56.0},
    {"Audio/Music/menu_theme", false, 1, 20.0, 180.0},
    {"Audio/Music/slideshow_start", false, 1, 30.0, 120.0},
    {"Audio/Music/slideshow_final", false, 1, 40.0, 120.0},
    // player, doors and interaction
    {"Audio/Sounds/death", false, 1, 1.0, 8.0},
    {"Audio/Sounds/heartbeat", false, 1, 0.4, 1.0},  // replayed every 1.0-1.1 s
    {"Audio/Sounds/Footstep Sounds/footstep", false, 1, 0.1, 1.0},
    {"Audio/Sounds/Footstep Sounds/tile-step", false, 1, 0.1, 1.0},
    {"Audio/Sounds/Door_sounds/sound_door_opening", false, 1, 0.8, 3.0},
    {"Audio/Sounds/Door_sounds/sound_door_closing", false, 1, 0.8, 3.0},
    {"Audio/Sounds/Door_sounds/sound_door_fastClose", false, 1, 0.3, 3.0},
    {"Audio/Sounds/Door_sounds/sound_door_needKey", false, 1, 0.2, 2.0},
    {"Audio/Sounds/Door_sounds/sound_door_key_unlock", false, 1, 0.2, 2.0},
    {"Audio/Sounds/commode-door-open", false, 1, 0.3, 2.5},
    {"Audio/Sounds/commode-door-close", false, 1, 0.3, 2.5},
    {"Audio/Sounds/Interaction_sounds/sound_pickup", false, 1, 0.2, 2.0},
    {"Audio/Sounds/Interaction_sounds/open_note", false, 1, 0.2, 2.0},
    {"Audio/Sounds/Interaction_sounds/close_note", false, 1, 0.1, 2.0},
    {"Audio/Sounds/Interaction_sounds/padlock_unlock", false, 1, 0.2, 2.0},
    {"Audio/Sounds/Padlock/padlock_spin", false, 1, 0.05, 0.8},  // a ring turn: quick presses
    {"Audio/Sounds/Padlock/padlock_interact", false, 1, 0.2, 2.0},
    {"Audio/Sounds/Padlock/padlock_unlock", false, 1, 0.2, 2.0},
    {"Audio/Sounds/button-click", false, 1, 0.02, 0.5},
    {"Audio/Sounds/select", false, 1, 0.05, 1.0},
    // monsters and scares
    {"Audio/Sounds/monster-step", false, 1, 0.2, 0.8},  // replayed every 0.8 s
    {"Audio/Sounds/Monster-hit-sounds", true, 3, 0.2, 2.0},
    {"Audio/Sounds/dark_whispers", false, 1, 1.0, 10.0},
    {"Audio/Sounds/voice_back", true, 3, 0.5, 8.0},
    {"Audio/Sounds/woman_laught", true, 3, 0.5, 8.0},
    {"Audio/Sounds/random_oneshotes", true, 3, 0.3, 6.0},
    {"Audio/Sounds/random_oneshotes/slayclaw_1", false, 1, 0.3, 6.0},
    {"Audio/Sounds/misc/something-scary", false, 1, 0.5, 8.0},
    {"Audio/Sounds/misc/enter_into_horror", false, 1, 0.5, 8.0},
    {"Audio/Sounds/final_sound", false, 1, 0.5, 8.0},
    {"Audio/Sounds/Level/morgue_knife", false, 1, 0.5, 6.0},
    {"Audio/Sounds/Level/door_knock", false, 1, 0.5, 4.0},
};

std::vector<fs::path> ClipsOf(const SoundUse& use) {
    std::vector<fs::path> files;
    if (use.folder) {
        // With an error code a missing folder gives no entries instead of an exception, and the
        // test then fails on minClips.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(generated / use.path, ec)) {
            if (entry.path().extension() == ".ogg") {
                files.push_back(entry.path());
            }
        }
        // Directory order is unspecified; sorting makes failures appear in the same order on every
        // machine.
        std::sort(files.begin(), files.end());
    } else {
        // The path is returned whether or not the file exists, so a missing single clip shows up
        // as one that does not decode.
        files.push_back(generated / (std::string(use.path) + ".ogg"));
    }
    return files;
}

TEST(GeneratedSounds, EveryClipTheGameLoadsDecodesIsAudibleUnclippedAndFitsItsUse) {
    for (const auto& use : soundUses) {
        SCOPED_TRACE(use.path);
        const auto files = ClipsOf(use);
        EXPECT_GE(files.size(), use.minClips);
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            const Clip clip = Decode(file);
            ASSERT_TRUE(clip.ok) << "does not decode";
            EXPECT_EQ(clip.rate, 44100);
            EXPECT_GE(clip.Seconds(), use.minSeconds);
            EXPECT_LE(clip.Seconds(), use.maxSeconds);
            // 0.01 of full scale is 40 dB below the loudest possible signal.
            EXPECT_GT(Rms(clip), 0.01) << "close to silent";
            EXPECT_EQ(ClippedSamples(clip), 0u);
        }
    }
}

TEST(GeneratedSounds, LoopedMusicRunsOnFromItsEndIntoItsStartWithoutAJump) {
    // The sources loop these clips; a step at the seam would click on every repeat.
    for (const char* path : {"Audio/Music/ambient_02", "Audio/Music/morgue_theme", "Audio/Music/Monster/monster_track",
                             "Audio/Music/final_theme", "Audio/Music/menu_theme"}) {
        SCOPED_TRACE(path);
        const Clip clip = Decode(generated / (std::string(path) + ".ogg"));
        ASSERT_TRUE(clip.ok);
        const std::size_t ch = static_cast<std::size_t>(clip.channels);
        const std::size_t frames = clip.samples.size() / ch;
        double typicalStep = 0.0;
        for (std::size_t i = 1; i < frames; ++i) {
            // Sums the jumps between neighbouring frames of the first channel; this average is the
            // measure of an ordinary step in the clip.
            typicalStep += std::abs(clip.samples[i * ch] - clip.samples[(i - 1) * ch]);
        }
        typicalStep /= static_cast<double>(frames - 1);
        for (std::size_t c = 0; c < ch; ++c) {
            // Compares the first frame with the last one, channel by channel, since playback goes
            // from one straight to the other when it loops.
            const double seam = std::abs(clip.samples[c] - clip.samples[(frames - 1) * ch + c]);
            // The limit grows with how lively the clip is: an average step of 100 allows a seam
            // below 1000. The fixed 200 keeps a very quiet clip, whose steps are tiny, from
            // failing over a jump nobody would hear.
            EXPECT_LT(seam, 8.0 * typicalStep + 200.0) << "channel " << c;
        }
        // and the loop is not a fade to silence, which would also hide a seam
        const std::size_t edge = 4410 * ch;
        // edge counts interleaved samples, 8820 in stereo, which is 0.1 s at 44100 Hz. The clip
        // has to be at least that long for these iterators to be valid.
        const Clip head{true, clip.channels, clip.rate, {clip.samples.begin(), clip.samples.begin() + edge}};
        const Clip tail{true, clip.channels, clip.rate, {clip.samples.end() - edge, clip.samples.end()}};
        EXPECT_GT(Rms(head), 0.01);
        EXPECT_GT(Rms(tail), 0.01);
    }
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Loads a picture as four bytes per pixel. On failure rgba stays empty, and that is what callers
// must test, not the width or height.
Picture Load(const fs::path& file) {
    Picture p;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used further.
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    if (data != nullptr) {
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
        stbi_image_free(data);
    }
    return p;
}

// How much the picture varies (the larger of the visible pixels' brightness spread and the
// alpha spread: a one-colour icon draws its shape in alpha) and the share of visible pixels.
void Contents(const Picture& p, double& spread, double& coverage) {
    double sum = 0, sum2 = 0, visible = 0, asum = 0, asum2 = 0;
    const double pixels = static_cast<double>(p.rgba.size()) / 4;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        const double a = p.rgba[i + 3];
        asum += a;
        asum2 += a * a;
        // Nearly transparent pixels are left out of the brightness sums, because their colour
        // cannot be seen and could pass for variety. Their alpha has already been counted.
        if (a < 8) {
            continue;
        }
        const double l = 0.3 * p.rgba[i] + 0.59 * p.rgba[i + 1] + 0.11 * p.rgba[i + 2];
        sum += l;
        sum2 += l * l;
        ++visible;
    }
    // Standard deviation from running sums: the values 0 and 200 give s = 200, s2 = 40000 and n =
    // 2, so the root of 20000 - 10000, which is 100. Rounding can push the difference just below
    // zero on a flat picture, hence the max; n = 0 gives 0 instead of a division by zero.
    auto deviation = [](double s, double s2, double n) {
        return n > 0 ? std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))) : 0.0;
    };
    coverage = p.rgba.empty() ? 0.0 : visible / pixels;
    // Brightness is judged over the visible pixels, alpha over all of them.
    spread = std::max(deviation(sum, sum2, visible), deviation(asum, asum2, pixels));
}

// The sizes are lower limits: a larger picture passes too.
struct PictureUse {
    std::string path;
    int minWidth, minHeight;
};

std::vector<PictureUse> PictureUses() {
    std::vector<PictureUse> uses;
    // The slides are numbered through both shows: 1 to 4 open the game and 5 to 10 close it.
    for (int n = 1; n <= 4; ++n) uses.push_back({"SlideShow/StartSlideShow/" + std::to_string(n), 1280, 720});
    for (int n = 5; n <= 10; ++n) uses.push_back({"SlideShow/FinalSlideShow/" + std::to_string(n), 1280, 720});
    for (const char* p :
         {"UI/Joystick/background", "UI/Joystick/pad", "UI/Buttons/frame", "UI/Buttons/frame_round",
          "UI/Blood/splash_1", "UI/Blood/splash_2", "UI/Blood/splash_3", "UI/autosave", "UI/Crosshair/normal",
          "UI/Crosshair/highlight", "UI/Padlock/ring_strip", "UI/Padlock/ring_dial"}) {
        uses.push_back({p, 32, 32});
    }
    for (const char* p : {"Textures/plaster", "Textures/hospital_floor", "Textures/morgue_tiles", "Textures/door",
                          "Textures/metal", "Textures/concrete", "Textures/curtain", "Textures/wallpaper",
                          "Textures/ceiling", "Textures/parquet", "Textures/cardboard", "Textures/photo",
                          "Textures/blood_stain", "Textures/blood_pool", "Textures/scratches"}) {
        uses.push_back({p, 256, 256});
    }
    // One row is enough here, because the shade changes from left to right.
    uses.push_back({"UI/Menu/shade", 256, 1});
    return uses;
}

TEST(GeneratedPictures, EveryPictureDecodesAtItsSizeAndShowsSomething) {
    for (const auto& use : PictureUses()) {
        SCOPED_TRACE(use.path);
        const Picture p = Load(generated / (use.path + ".png"));
        ASSERT_FALSE(p.rgba.empty()) << "does not decode";
        EXPECT_GE(p.width, use.minWidth);
        EXPECT_GE(p.height, use.minHeight);
        double spread = 0, coverage = 0;
        Contents(p, spread, coverage);
        // For a picture of 32 by 32, 1024 pixels, at least 21 have to be visible.
        EXPECT_GT(coverage, 0.02) << "almost fully transparent";
        EXPECT_GT(spread, 3.0) << "a flat colour";
    }
}

TEST(GeneratedPictures, BloodSplashesDifferFromEachOther) {
    const Picture a = Load(generated / "UI/Blood/splash_1.png");
    const Picture b = Load(generated / "UI/Blood/splash_2.png");
    const Picture c = Load(generated / "UI/Blood/splash_3.png");
    ASSERT_FALSE(a.rgba.empty());
    // All three pairs are compared, since a differing from b and b from c does not rule out that a
    // equals c.
    EXPECT_NE(a.rgba, b.rgba);
    EXPECT_NE(b.rgba, c.rgba);
    EXPECT_NE(a.rgba, c.rgba);
}

TEST(GeneratedPictures, SurfaceTexturesTileWithoutASeam) {
    // Across the wrap (last column to first, last row to first) the step must look like any
    // other step between neighbours.
    for (const char* path : {"Textures/plaster", "Textures/hospital_floor", "Textures/morgue_tiles", "Textures/door",
                             "Textures/metal", "Textures/concrete", "Textures/curtain", "Textures/wallpaper",
                             "Textures/ceiling", "Textures/parquet", "Textures/cardboard"}) {
        SCOPED_TRACE(path);
        const Picture p = Load(generated / (std::string(path) + ".png"));
        ASSERT_FALSE(p.rgba.empty());
        // Pixels lie row by row, four bytes each; k picks red, green or blue, and the loops below
        // leave alpha out.
        auto at = [&](int x, int y, int k) {
            return static_cast<double>(p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + k]);
        };
        double inner = 0, wrapX = 0, wrapY = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int k = 0; k < 3; ++k) {
                // The step between the two middle columns stands for an ordinary step inside the
                // picture.
                inner += std::abs(at(p.width / 2, y, k) - at(p.width / 2 - 1, y, k));
                wrapX += std::abs(at(0, y, k) - at(p.width - 1, y, k));
            }
        }
        for (int x = 0; x < p.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                wrapY += std::abs(at(x, 0, k) - at(x, p.height - 1, k));
            }
        }
        // Both sides are sums over the rows and three colours, so 3.0 * p.height allows one
        // brightness level of slack per value. With a height of 256 and inner at 1000 the limit is
        // 2500 + 768 = 3268. The slack matters for smooth textures, where inner is close to 0.
        EXPECT_LT(wrapX, 2.5 * inner + 3.0 * p.height);
        EXPECT_LT(wrapY, 2.5 * inner + 3.0 * p.width);
    }
}

// Alpha from 0, clear, to 1, opaque. x and y are not checked, so they must lie inside the picture.
double AlphaAt(const Picture& p, int x, int y) {
    return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] / 255.0;
}

// The mean alpha over a box of the picture given in shares of its size.
double MeanAlpha(const Picture& p, double u0, double v0, double u1, double v1) {
    double sum = 0;
    int count = 0;
    // The shares are cut down to whole pixels and the far edge is left out: 0.3 to 0.7 of 256
    // covers 76 to 178. A box too small to hold a pixel gives 0.
    for (int y = static_cast<int>(v0 * p.height); y < static_cast<int>(v1 * p.height); ++y) {
        for (int x = static_cast<int>(u0 * p.width); x < static_cast<int>(u1 * p.width); ++x, ++count)
            sum += AlphaAt(p, x, y);
    }
    return count ? sum / count : 0.0;
}

TEST(GeneratedPictures, MarksLaidOnceOnASurfaceEndBeforeTheEdgesOfTheirPicture) {
    // A stain is shown once across its quad: anything at the picture's rim would end in a
    // straight cut on the wall.
    for (const char* path : {"Textures/blood_stain", "Textures/blood_pool", "Textures/scratches"}) {
        SCOPED_TRACE(path);
        const Picture p = Load(generated / (std::string(path) + ".png"));
        ASSERT_FALSE(p.rgba.empty());
        double rim = 0;
        for (int i = 0; i < p.width; ++i) {
            // Keeps the highest alpha found on the border, so a single dark pixel is enough to
            // fail. The remainder keeps the row inside the picture when it is wider than tall.
            rim = std::max({rim, AlphaAt(p, i, 0), AlphaAt(p, i, p.height - 1), AlphaAt(p, 0, i % p.height),
                            AlphaAt(p, p.width - 1, i % p.height)});
        }
        EXPECT_LT(rim, 0.03);
        EXPECT_GT(MeanAlpha(p, 0.3, 0.3, 0.7, 0.7), 0.2) << "hardly anything in the middle";
    }
}

TEST(GeneratedPictures, ADamageSplashDarkensTheRimsAndLeavesTheMiddleOfTheViewClear) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const Picture p = Load(generated / ("UI/Blood/splash_" + std::to_string(n) + ".png"));
        ASSERT_FALSE(p.rgba.empty());
        EXPECT_LT(MeanAlpha(p, 0.3, 0.3, 0.7, 0.7), 0.03) << "blood across the middle of the view";
        // Averages four strips, each 8 percent of the picture deep, along the left, right, top and
        // bottom. The corners belong to two strips and so count twice.
        const double rims = (MeanAlpha(p, 0, 0, 0.08, 1) + MeanAlpha(p, 0.92, 0, 1, 1) + MeanAlpha(p, 0, 0, 1, 0.08) +
                             MeanAlpha(p, 0, 0.92, 1, 1)) /
                            4;
        EXPECT_GT(rims, 0.3) << "too little at the rims to be felt";
    }
}

TEST(GeneratedPictures, TheMenuShadeEasesAwayWithoutAnEdge) {
    const Picture p = Load(generated / "UI/Menu/shade.png");
    ASSERT_FALSE(p.rgba.empty());
    double steepest = 0;
    // Looks for the largest change between neighbouring columns, rising or falling. One level of
    // 8-bit alpha is about 0.004, so the limit below lets two levels through and stops three.
    for (int x = 1; x < p.width; ++x) steepest = std::max(steepest, std::abs(AlphaAt(p, x, 0) - AlphaAt(p, x - 1, 0)));
    EXPECT_GT(AlphaAt(p, 0, 0), 0.4) << "the buttons' side is dark";
    EXPECT_LT(AlphaAt(p, p.width - 1, 0), 0.01) << "it ends at nothing";
    EXPECT_LT(steepest, 0.01) << "a step a viewer sees as an edge";
}

nlohmann::json NoteTexts() {
    std::ifstream in(assets / "Notes/notes.json");
    // With exceptions switched off, a missing or malformed file gives a discarded value, which
    // callers must check before they use it.
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Notes, EachNoteHasBothLanguagesAndBothPictures) {
    const auto doc = NoteTexts();
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_TRUE(doc["notes"].is_array());
    std::set<std::string> ids;
    for (const auto& note : doc["notes"]) {
        const std::string id = note.value("id", "");
        SCOPED_TRACE(id);
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate note id";
        for (const char* lang : {"en", "ru"}) {
            EXPECT_FALSE(note.value(lang, "").empty()) << lang;
        }
        for (const char* folder : {"Notes/En/", "Notes/Ru/"}) {
            // Pictures are found by the note's id, so renaming a note in the JSON means generating
            // its pictures under the new name.
            const Picture p = Load(generated / (folder + id + ".png"));
            ASSERT_FALSE(p.rgba.empty()) << folder;
            double spread = 0, coverage = 0;
            Contents(p, spread, coverage);
            EXPECT_GT(spread, 5.0) << folder << ": no writing on the paper";
        }
    }
    // Guards against an empty or shortened list, over which the loop above would pass without
    // checking much.
    EXPECT_GE(ids.size(), 5u);
}

TEST(Notes, ThePadlockCodeFitsTheRingsAndIsWrittenOnItsNote) {
    const auto doc = NoteTexts();
    ASSERT_FALSE(doc.is_discarded());
    // A missing code becomes an empty string and fails the length check, which also has to hold
    // before code[0] to code[3] are read below.
    const std::string code = doc.value("padlockCode", "");
    // Four rings showing 1 to 9: any 0 or other length could never be dialled.
    ASSERT_EQ(code.size(), 4u);
    for (char c : code) {
        EXPECT_TRUE(c >= '1' && c <= '9') << code;
    }
    // The notes show the digits set apart, so a code of 1234 is searched for as "1 2 3 4".
    const std::string spaced = std::string{code[0], ' ', code[1], ' ', code[2], ' ', code[3]};
    const std::string codeNote = doc.value("codeNote", "");
    bool found = false;
    for (const auto& note : doc["notes"]) {
        if (note.value("id", "") == codeNote) {
            found = true;
            EXPECT_NE(note.value("en", "").find(spaced), std::string::npos);
            EXPECT_NE(note.value("ru", "").find(spaced), std::string::npos);
        }
    }
    // Without this flag a codeNote that matches no id would skip both text checks and pass.
    EXPECT_TRUE(found) << "codeNote names no note";
}

// A ward a note names ("Ward 306", "Палата 306") is one the player can walk into: a room of the
// floor plans by that name.
TEST(Notes, EveryWardANoteNamesIsARoomOfTheHospital) {
    std::set<std::string> wards;
    for (int floor = 0; floor < 4; ++floor) {
        std::ifstream in(assets / ("Level/floor_" + std::to_string(floor) + ".json"));
        const auto plan = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(plan.is_discarded()) << floor;
        for (const auto& room : plan["rooms"]) {
            const std::string name = room.value("name", "");
            // rfind with position 0 matches only at the start of the name, and substr(5) drops
            // "Ward " with its space: "Ward 306" is stored as "306".
            if (name.rfind("Ward ", 0) == 0) wards.insert(name.substr(5));
        }
    }
    ASSERT_FALSE(wards.empty());
    const auto doc = NoteTexts();
    ASSERT_FALSE(doc.is_discarded());
    int named = 0;
    for (const auto& note : doc["notes"]) {
        for (const auto& [lang, word] : {std::pair<const char*, std::string>{"en", "Ward "}, {"ru", "Палата "}}) {
            const std::string text = note.value(lang, "");
            // Steps through every mention in the text, because one note can name several wards.
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
                // word.size() counts bytes, so the same arithmetic works for the Russian word,
                // whose letters take two bytes each in UTF-8. The digits after it are then
                // collected up to the first other character.
                std::size_t end = at + word.size();
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                const std::string number = text.substr(at + word.size(), end - at - word.size());
                // The word can stand in a sentence without a number, and then there is no room to
                // look up.
                if (number.empty()) continue;
                ++named;
                EXPECT_TRUE(wards.count(number)) << note.value("id", "") << " (" << lang << ") names ward " << number
                                                 << ", which the hospital does not have";
            }
        }
    }
    EXPECT_GT(named, 0) << "no note names a ward any more: this test reads nothing";
}

// Reads in binary mode so that no line ending is changed. A file that cannot be opened gives an
// empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Generators, TwoRunsGiveTheSameBytes) {
    const fs::path root = fs::temp_directory_path() / ("nightward-content-" + std::to_string(::getpid()));
    const fs::path a = root / "a", b = root / "b";
    // Both runs use the same options and differ only in the output folder, so any difference in
    // the files comes from the generators themselves.
    for (const fs::path& dir : {a, b}) {
        // The paths are put in quotes because the command goes through a shell, which would split
        // them at spaces.
        const std::string sounds =
            std::string("\"") + NIGHTWARD_SOUNDGEN + "\" --group effects-a --out \"" + dir.string() + "\"";
        const std::string voices = std::string("\"") + NIGHTWARD_SOUNDGEN + "\" --group voices --speech \"" +
                                   NIGHTWARD_ESPEAK_PROGRAM + "\" --out \"" + dir.string() + "\"";
        const std::string pictures =
            std::string("\"") + NIGHTWARD_IMAGEGEN + "\" --group ui --out \"" + dir.string() + "\"";
        // The icons too, the scalable one among them: the package holds them.
        const std::string icons =
            std::string("\"") + NIGHTWARD_IMAGEGEN + "\" --group icons --out \"" + dir.string() + "\"";
        // A generator that fails ends the test here, before half-written folders are compared.
        ASSERT_EQ(std::system(sounds.c_str()), 0);
        ASSERT_EQ(std::system(voices.c_str()), 0);
        ASSERT_EQ(std::system(pictures.c_str()), 0);
        // The hospital and its baked light, on as many threads as the machine has.
        const std::string level = std::string("\"") + NIGHTWARD_LEVELGEN + "\" --group level --plan \"" +
                                  NIGHTWARD_ASSETS_DIR + "/Level\" --out \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(icons.c_str()), 0);
        ASSERT_EQ(std::system(level.c_str()), 0);
    }
    std::size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // Rebuilds the same relative path under the second run. A file missing there reads as
        // empty and so differs from any file with content.
        const fs::path other = b / fs::relative(entry.path(), a);
        EXPECT_EQ(Bytes(entry.path()), Bytes(other)) << fs::relative(entry.path(), a);
        ++compared;
    }
    // If the first run wrote nothing, the loop would have compared nothing and passed.
    EXPECT_GT(compared, 0u);
    fs::remove_all(root);
}

}  // namespace
