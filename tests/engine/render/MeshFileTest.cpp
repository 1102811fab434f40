// The level's mesh files: what is written reads back the same, and a damaged file is refused
// with one line naming it, never read past its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"

using namespace engine;

namespace {

// Gives each test its own scratch folder and whole-file byte access, so a test can inspect or
// corrupt what MeshFile wrote without going through its reader.
class MeshFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time from deleting each other's
        // files.
        folder = std::filesystem::temp_directory_path() / ("nightward-meshfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, and the last test ends while still capturing, so
        // capture is ended here for them.
        Log::StopCapture();
        std::filesystem::remove_all(folder);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the next read. Streaming a std::string goes by its length, so zero bytes inside
        // are written too.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::filesystem::path folder;
};

TEST_F(MeshFileTest, WhatIsWrittenReadsBackTheSame) {
    // Three different sizes, so swapped axes would show up in the extents.
    const auto box = MeshBuilder::Box({1, 2, 3});
    ASSERT_TRUE(MeshFile::Write(Path("box.mesh"), *box));
    const auto read = MeshFile::Read(Path("box.mesh"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Triangles, box->Triangles);
    // Must stop the test on a mismatch, since the loop indexes both meshes by the box's count.
    ASSERT_EQ(read->Vertices.size(), box->Vertices.size());
    for (std::size_t i = 0; i < box->Vertices.size(); ++i) {
        EXPECT_EQ(read->Vertices[i], box->Vertices[i]);
        EXPECT_EQ(read->Normals[i], box->Normals[i]);
        EXPECT_EQ(read->Uv[i].x, box->Uv[i].x);
    }
    EXPECT_EQ(read->LocalBounds().Extents(), box->LocalBounds().Extents());
}

// Baked light is kept in a byte a channel: finer where it is dark, within a step of its value
// everywhere, the brightest kept as the most a file holds; a mesh without it stays as it was.
TEST_F(MeshFileTest, BakedLightReadsBackWithinAStepAndFinerInTheDark) {
    auto box = MeshBuilder::Box({1, 2, 3});
    ASSERT_TRUE(MeshFile::Write(Path("plain.mesh"), *box));
    EXPECT_EQ(Bytes(Path("plain.mesh")).substr(0, 8), "NWMESH01");
    EXPECT_FALSE(MeshFile::Read(Path("plain.mesh"))->HasBakedLight());

    const std::vector<Color> lights = {{0, 0, 0, 0},
                                       {0.004f, 0.01f, 0.03f, 0.25f},
                                       {0.3f, 0.6f, 1.2f, 0.5f},
                                       {1.9f, 2.0f, 7.0f, 1.0f}};
    box->BakedLight.clear();
    // One light per vertex, repeating the list. The first four vertices therefore carry lights[0]
    // to lights[3], which the checking loop relies on.
    for (std::size_t i = 0; i < box->Vertices.size(); ++i) box->BakedLight.push_back(lights[i % lights.size()]);
    ASSERT_TRUE(MeshFile::Write(Path("baked.mesh"), *box));
    EXPECT_EQ(Bytes(Path("baked.mesh")).substr(0, 8), "NWMESH02");
    const auto read = MeshFile::Read(Path("baked.mesh"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->BakedLight.size(), box->Vertices.size());
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Color wrote = lights[i], back = read->BakedLight[i];
        const auto near = [](float expected, float got) {
            const float kept = std::min(expected, MeshFile::MOST_BAKED_LIGHT);
            // A step of the square root: about 0.016 at the top, far less near black.
            const float step =
                2.0f * std::sqrt(kept / MeshFile::MOST_BAKED_LIGHT) / 255.0f * MeshFile::MOST_BAKED_LIGHT + 1e-4f;
            EXPECT_NEAR(got, kept, step) << expected;
        };
        near(wrote.r, back.r);
        near(wrote.g, back.g);
        near(wrote.b, back.b);
        // Alpha is held to an even scale, with no root: half a byte step plus a little slack. 0.5
        // × 255 = 127.5 falls exactly between two bytes, so a bare half step could fail on float
        // rounding.
        EXPECT_NEAR(back.a, wrote.a, 0.51f / 255.0f);
    }
}

TEST_F(MeshFileTest, ADamagedFileIsRefusedInOneLine) {
    ASSERT_TRUE(MeshFile::Write(Path("good.mesh"), *MeshBuilder::Box({1, 1, 1})));
    const std::string good = Bytes(Path("good.mesh"));
    std::string badIndex = good;
    const std::uint32_t outside = 9999;
    // A mesh without baked light ends with its triangle indices, so this replaces the last one and
    // leaves the file length right.
    std::memcpy(badIndex.data() + badIndex.size() - 4, &outside, 4);
    std::string hugeCount = good;
    const std::uint32_t huge = 0xffffffffu;
    // The counts start straight after the eight-byte mark. This case expects the complaint about
    // counts, not "cut short", so the reader must judge them before the length.
    std::memcpy(hugeCount.data() + 8, &huge, 4);
    std::string notFinite = good;
    const float nan = std::nanf("");
    // Byte 16 is where the vertex floats begin, after the mark and the counts.
    std::memcpy(notFinite.data() + 16, &nan, 4);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a mesh file"},
        {"NWMESH01", "cut short"},
        {"OTHERFMT" + good.substr(8), "not a mesh file"},
        {good.substr(0, good.size() - 5), "cut short"},
        {good + "x", "too long"},
        {hugeCount, "counts are damaged"},
        {badIndex, "outside the vertices"},
        {notFinite, "not a finite number"},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(why);
        Put(Path("bad.mesh"), bytes);
        Log::StartCapture();
        EXPECT_EQ(MeshFile::Read(Path("bad.mesh")), nullptr);
        // Exactly one line is required before the checks below index the first entry.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find("bad.mesh"), std::string::npos);
        EXPECT_NE(Log::Captured()[0].text.find(why), std::string::npos) << Log::Captured()[0].text;
        Log::StopCapture();
    }
    // A file that isn't there follows the same rule as a damaged one: null and a single line.
    Log::StartCapture();
    EXPECT_EQ(MeshFile::Read(Path("missing.mesh")), nullptr);
    EXPECT_EQ(Log::Captured().size(), 1u);
}

}  // namespace
