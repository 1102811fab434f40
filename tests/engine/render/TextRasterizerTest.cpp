/*
 * Checks the text rasterizer through its public calls: Lines breaks a string, Measure gives its
 * size and Rasterize draws it into an RGBA image. The drawing tests don't compare pictures. They
 * scan the alpha bytes with InkColumns and reason about where the ink starts and ends. Tests built
 * on the fixture need an installed font and are skipped without one. The last test brings its own
 * bad font files and checks that a rasterizer without a font measures zero, draws nothing and logs
 * the cause.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/TextRasterizer.h"

using namespace engine;

namespace {

class Text : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies may take a usable
    // font for granted.
    void SetUp() override {
        if (!text.HasFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    TextRasterizer text;
};

// The columns in which the image has any ink.
std::pair<int, int> InkColumns(const Image& image) {
    // The bounds start crossed, so an image without ink gives {Width, -1}: last minus first is
    // then negative and fails a width check.
    int first = image.Width, last = -1;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            // Four bytes a pixel, rows from the top, alpha in the fourth. Only pixels more than
            // half opaque count, which leaves out faint smoothed edges.
            if (image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4 + 3] > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(Text, WrapsAtTheWidthAndAtLineBreaks) {
    TextStyle style;
    style.FontSize = 20;
    const std::string sentence = "The exit door is locked, find the key first";
    const Vector2 oneLine = text.Measure(sentence, style, 0);
    // The limit is the full width divided by 2.5, so two lines cannot hold the sentence and at
    // least three must come back.
    const std::vector<std::string> lines = text.Lines(sentence, style, oneLine.x / 2.5f);
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_LE(text.Measure(line, style, 0).x, oneLine.x / 2.5f) << line;
    }
    const Vector2 wrapped = text.Measure(sentence, style, oneLine.x / 2.5f);
    EXPECT_GT(wrapped.y, oneLine.y * 2.5f);
    EXPECT_EQ(text.Lines("first\nsecond", style, 0), (std::vector<std::string>{"first", "second"}));
    style.Wrap = false;
    EXPECT_EQ(text.Lines(sentence, style, 10).size(), 1u);
    // A word wider than the line stays whole rather than vanishing or looping.
    style.Wrap = true;
    EXPECT_EQ(text.Lines("Нейрохирургическое", style, 5), (std::vector<std::string>{"Нейрохирургическое"}));
}

TEST_F(Text, DrawsCyrillicAndLatinWithInk) {
    TextStyle style;
    style.FontSize = 24;
    for (const char* sample : {"Записка", "Note"}) {
        const Image image = text.Rasterize(sample, style, 0);
        ASSERT_FALSE(image.IsEmpty()) << sample;
        const auto [first, last] = InkColumns(image);
        EXPECT_GT(last - first, image.Width / 2) << sample;  // real glyphs, not tofu boxes at one spot
    }
    EXPECT_TRUE(text.Rasterize("", style, 0).IsEmpty());
    EXPECT_EQ(text.Measure("", style, 0), Vector2::Zero());
}

TEST_F(Text, AlignsShortLinesWithinTheBlock) {
    TextStyle style;
    style.FontSize = 20;
    const std::string block = "a much longer first line\nend";
    const auto inkOfLastLine = [&](TextAlign align) {
        style.Align = align;
        Image image = text.Rasterize(block, style, 0);
        Image lastLine = image;
        // Cuts below the middle, two rows further down, so that nothing of the first line is left
        // in the copy. Height and Pixels shrink together, because InkColumns walks Height times
        // Width.
        const int half = image.Height / 2 + 2;
        lastLine.Height = image.Height - half;
        lastLine.Pixels.assign(image.Pixels.begin() + static_cast<std::ptrdiff_t>(half) * image.Width * 4,
                               image.Pixels.end());
        return std::make_pair(InkColumns(lastLine), image.Width);
    };
    const auto [left, width] = inkOfLastLine(TextAlign::Left);
    const auto [right, widthRight] = inkOfLastLine(TextAlign::Right);
    const auto [center, widthCenter] = inkOfLastLine(TextAlign::Center);
    EXPECT_LT(left.first, width / 10);
    EXPECT_GT(right.second, widthRight * 9 / 10);
    EXPECT_GT(center.first, widthCenter / 4);
    EXPECT_LT(center.second, widthCenter * 3 / 4);
}

TEST(TextWithoutFont, MeasuresNothingAndSaysWhy) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nightward-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "a folder.ttf");
    std::ofstream(folder / "empty.ttf");
    std::ofstream(folder / "not a font.ttf") << "these bytes are no font at all, though the name says so";
    ASSERT_EQ(::mkfifo((folder / "fifo.ttf").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* fault;
    };
    // An empty fault matches on the prefix alone, so the wording for a file that is present but no
    // font stays open.
    const Case cases[] = {
        {"/nonexistent/font.ttf", "it is missing"},
        {folder / "a folder.ttf", "it is a folder"},
        // Opened as a plain file it would wait for a writer for ever.
        {folder / "fifo.ttf", "it is not a regular file"},
        {folder / "empty.ttf", "it is empty"},
        {folder / "not a font.ttf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Capture starts before the constructor so that a message logged there is counted too.
        // Construction, Measure and Rasterize together must name the file once, not once per call.
        Log::StartCapture();
        TextRasterizer text(c.file, "/nonexistent/bold.ttf");
        EXPECT_FALSE(text.HasFont());
        EXPECT_EQ(text.Measure("Hello", TextStyle{}, 0), Vector2::Zero());
        EXPECT_TRUE(text.Rasterize("Hello", TextStyle{.Bold = true}, 0).IsEmpty());
        Log::StopCapture();
        EXPECT_EQ(Log::CapturedCount("cannot open the font \"" + c.file.string() + "\": " + c.fault), 1);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
