/*
 * Checks how Resources turns names without an extension into files under an ordered list of roots,
 * merges a folder that exists in several roots, and passes files to registered loaders whose
 * results are shared. The fixture lays out a small tree with deliberate name clashes between the
 * roots, and the tests compare paths, contents and the number of log lines. Roots, loaders, cached
 * objects and the record of faults already reported are state shared between tests, so they are
 * cleared after each one. What is merely missing stays silent; a wrong kind of file, a path or
 * link leading out and a failing loader are logged.
 */
#include "engine/data/Resources.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two roots as the game has them (text sources, then generated clips and pictures) and a folder
// beside them that no resource path may reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        temporary.Write("text/Localization/En/Texts.json", R"({"Texts":{"play":"Play"}})");
        temporary.Write("text/Horror Monster.json", "{}");
        // "Both" exists as .json and .txt in the first root and as .ogg in the second, so that
        // root order and extension order can be told apart.
        temporary.Write("text/Both.json", "text root json");
        temporary.Write("text/Both.txt", "text root txt");
        temporary.Write("generated/Both.ogg", "generated ogg");
        temporary.Write("generated/Audio/Sounds/death.ogg", "death");
        // Written out of order, with files that a folder load must leave out.
        for (const char* name : {"hit2.ogg", "hit10.ogg", "Hit0.ogg", "hit1.ogg", ".hidden.ogg", "notes.md"}) {
            // Each file holds its own name, which lets the loader test see from the content which
            // file was read.
            temporary.Write(fs::path("generated/Audio/Sounds/Monster-hit-sounds") / name, name);
        }
        temporary.Write("text/Audio/Sounds/Monster-hit-sounds/hit3.wav", "hit3.wav");
        // Clashes with the hit2.ogg of the generated root but has other content, so a load shows
        // which of the two was taken.
        temporary.Write("text/Audio/Sounds/Monster-hit-sounds/hit2.ogg", "hit2 from text root");
        temporary.Write("outside/secret.txt", "secret");
        temporary.Write("outside/folder/leak.ogg", "leak");
        // The order given here is the order of search.
        Resources::SetRoots({Text(), Generated()});
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Resources::ResetForTests();
        // The loader registered by the typed test refers to a local variable of that test, so it
        // must not stay registered once the test is over.
        Resources::UnregisterLoader<std::string>();
    }

    fs::path Text() const { return temporary.Path() / "text"; }
    fs::path Generated() const { return temporary.Path() / "generated"; }

    // Drops the folders, so a test that cares which root a file came from has to compare the whole
    // path as well.
    static std::vector<std::string> Names(const std::vector<fs::path>& files) {
        std::vector<std::string> names;
        for (const fs::path& file : files) names.push_back(file.filename().string());
        return names;
    }

    TemporaryFolder temporary;
};

TEST_F(ResourcesTest, PathsResolveByRootThenExtensionOrder) {
    EXPECT_EQ(Resources::ReadText("Localization/En/Texts"), R"({"Texts":{"play":"Play"}})");
    EXPECT_EQ(Resources::ResolveFile("Horror Monster"), Text() / "Horror Monster.json");
    EXPECT_EQ(Resources::ResolveFile("Audio/Sounds/death"), Generated() / "Audio/Sounds/death.ogg");
    // The earlier root wins over an earlier extension in a later root, and within a root
    // ".json" comes before ".txt".
    EXPECT_EQ(Resources::ResolveFile("Both"), Text() / "Both.json");
    // The caller's list sets the precedence: with .txt first, the .json file in the same root
    // loses.
    EXPECT_EQ(Resources::ResolveFile("Both", {".txt", ".json"}), Text() / "Both.txt");
    // The first root has no Both.ogg, so the search moves on to the second.
    EXPECT_EQ(Resources::ResolveFile("Both", {".ogg"}), Generated() / "Both.ogg");
    EXPECT_EQ(Resources::ResolveFolder("Audio/Sounds"), Text() / "Audio/Sounds");
    // Texts.json exists, but a folder lookup adds no extension and accepts no file.
    EXPECT_EQ(Resources::ResolveFolder("Localization/En/Texts"), std::nullopt);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(ResourcesTest, FolderListsEveryRootInStableSortedOrder) {
    const auto files = Resources::ListFolder("Audio/Sounds/Monster-hit-sounds");
    // The files of both roots form one list sorted by character codes: "Hit0" comes first because
    // capitals precede small letters, and "hit10" comes before "hit2" because '1' is less than
    // '2'. Numbers in names are not compared as numbers.
    EXPECT_EQ(Names(files), (std::vector<std::string>{"Hit0.ogg", "hit1.ogg", "hit10.ogg", "hit2.ogg", "hit3.wav"}));
    // The same name in two roots comes from the first.
    EXPECT_EQ(files[3], Text() / "Audio/Sounds/Monster-hit-sounds/hit2.ogg");
    EXPECT_EQ(Names(Resources::ListFolder("Audio/Sounds/Monster-hit-sounds", {".wav"})),
              std::vector<std::string>{"hit3.wav"});
}

TEST_F(ResourcesTest, MissingResourcesGiveNothingQuietly) {
    EXPECT_EQ(Resources::ResolveFile("Audio/Sounds/nothing"), std::nullopt);
    EXPECT_EQ(Resources::ReadText("Localization/Xx/Texts"), std::nullopt);
    EXPECT_EQ(Resources::ReadText("Audio/Sounds/death"), std::nullopt) << "a clip is not a text";
    EXPECT_TRUE(Resources::ListFolder("Audio/None").empty());
    // On disk the clip is death.ogg, so nothing is called plain "death" and no line is logged. A
    // file with exactly the folder's name is reported, as the test with Audio/Music shows.
    EXPECT_TRUE(Resources::ListFolder("Audio/Sounds/death").empty()) << "a file is not a folder";
    // A root that does not exist may be set; lookups simply find nothing in it.
    Resources::SetRoots({temporary.Path() / "no-such-root"});
    EXPECT_EQ(Resources::ResolveFile("Horror Monster"), std::nullopt);
    EXPECT_TRUE(Log::Captured().empty());
}

// Something else where a resource should be is named as what it is, once however often it is
// asked for, and the resource counts as absent.
TEST_F(ResourcesTest, AFolderAFifoOrALoopInAResourcesPlaceIsNamedOnce) {
    fs::create_directories(Generated() / "Textures/plaster.png");
    ASSERT_EQ(::mkfifo((Generated() / "Textures/tiles.png").c_str(), 0600), 0);
    // The two links point at each other, so following either one never ends and the system gives
    // up with an error. The text expected below is the system's own message for it.
    fs::create_symlink(Generated() / "Textures/loop-b.png", Generated() / "Textures/loop-a.png");
    fs::create_symlink(Generated() / "Textures/loop-a.png", Generated() / "Textures/loop-b.png");
    const struct {
        const char* path;
        const char* line;
    } cases[] = {
        {"Textures/plaster", "Textures/plaster.png\" cannot be used: it is a folder, not a file"},
        {"Textures/tiles", "Textures/tiles.png\" cannot be used: it is not a regular file"},
        {"Textures/loop-a", "Textures/loop-a.png\" cannot be used: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // This empties only the captured lines. The record of what has been reported is kept by
        // Resources, which is why three requests still give one line.
        Log::ClearCaptured();
        for (int asked = 0; asked < 3; ++asked) EXPECT_EQ(Resources::ResolveFile(c.path, {".png"}), std::nullopt);
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(c.line), std::string::npos) << Log::Captured()[0].text;
    }
    // A folder where a folder of clips belongs is fine; a file there is named.
    temporary.Write("generated/Audio/Music", "not a folder");
    Log::ClearCaptured();
    EXPECT_TRUE(Resources::ListFolder("Audio/Music").empty());
    EXPECT_EQ(Log::CapturedCount("Audio/Music\" cannot be used: it is a file, not a folder"), 1);
}

// Asking has an effect: the first call for a path records it and later calls get false, until
// ClearCache drops the record. Each path is counted by itself.
TEST_F(ResourcesTest, AMissingResourceIsFirstMissingOnceUntilTheCacheIsCleared) {
    EXPECT_TRUE(Resources::FirstTimeMissing("Textures/plaster"));
    EXPECT_FALSE(Resources::FirstTimeMissing("Textures/plaster"));
    EXPECT_TRUE(Resources::FirstTimeMissing("Textures/tiles"));
    Resources::ClearCache();
    EXPECT_TRUE(Resources::FirstTimeMissing("Textures/plaster"));
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefusedWithOneLine) {
    using namespace std::string_literals;
    const std::string absolute = (temporary.Path() / "outside/secret").string();
    // Paths are judged by their form: "Audio/./Sounds/death" and the one with the doubled slash
    // would lead to a real clip if they were tidied up, yet they are refused. The s suffix matters
    // for the path with the zero character, since a plain C string would end there and become the
    // valid "Audio/Sounds/death".
    for (const std::string& path :
         {"../outside/secret"s, "Audio/../../outside/secret"s, absolute, "..\\outside\\secret"s,
          "Audio\\..\\..\\outside\\secret"s, "..\\"s, "../outside/folder"s, "Audio/./Sounds/death"s,
          "Audio//Sounds/death"s, "Audio/Sounds/death\0.txt"s, ""s}) {
        Log::ClearCaptured();
        EXPECT_EQ(Resources::ResolveFile(path, {".txt", ".ogg"}), std::nullopt) << path;
        EXPECT_EQ(Resources::ReadText(path), std::nullopt) << path;
        EXPECT_TRUE(Resources::ListFolder(path).empty()) << path;
        // One line from each of the three calls above. A refused path is reported each time,
        // unlike a wrong kind of file, which is named once.
        EXPECT_EQ(Log::CapturedCount("refused the path"), 3) << path;
        EXPECT_FALSE(Resources::IsValidPath(path)) << path;
    }
}

TEST_F(ResourcesTest, LinksLeadingOutOfTheRootAreRefused) {
    fs::create_symlink(temporary.Path() / "outside/secret.txt", Text() / "Escape.txt");
    fs::create_symlink(temporary.Path() / "outside/folder", Text() / "EscapeFolder");
    fs::create_symlink(temporary.Path() / "outside/folder/leak.ogg",
                       Generated() / "Audio/Sounds/Monster-hit-sounds/hit5.ogg");
    // A link that stays inside its root is an ordinary file.
    fs::create_symlink(Generated() / "Audio/Sounds/death.ogg", Generated() / "Alias.ogg");

    EXPECT_EQ(Resources::ReadText("Escape"), std::nullopt);
    EXPECT_EQ(Resources::ResolveFolder("EscapeFolder"), std::nullopt);
    EXPECT_TRUE(Resources::ListFolder("EscapeFolder").empty());
    // Only the link hit5.ogg is left out; the rest of the folder still loads.
    EXPECT_EQ(Names(Resources::ListFolder("Audio/Sounds/Monster-hit-sounds", {".ogg"})),
              (std::vector<std::string>{"Hit0.ogg", "hit1.ogg", "hit10.ogg", "hit2.ogg"}));
    // One line for each of the four calls above that met a link leading out: the text, the folder
    // twice, and hit5.ogg in the listing.
    EXPECT_EQ(Log::CapturedCount("outside the assets folder"), 4);
    // The result is the path of the link itself, not of the file it points to.
    EXPECT_EQ(Resources::ResolveFile("Alias"), Generated() / "Alias.ogg");
}

// The real location of every file here is under text, not under linked-root. A check that compared
// it with the root as written would refuse them all, so the root's own link has to be followed
// first, while the results keep the path as it was given.
TEST_F(ResourcesTest, RootReachedThroughALinkStillWorks) {
    fs::create_symlink(Text(), temporary.Path() / "linked-root");
    Resources::SetRoots({temporary.Path() / "linked-root"});
    EXPECT_EQ(Resources::ResolveFile("Horror Monster"), temporary.Path() / "linked-root/Horror Monster.json");
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(ResourcesTest, TypedLoadsGoThroughTheLoaderAndAreShared) {
    int loads = 0;
    // The loader counts its calls and fails in two ways, by returning null for hit1 and by
    // throwing for hit10, so the test can tell a cached answer from a second read.
    Resources::RegisterLoader<std::string>({".ogg", ".wav"}, [&loads](const fs::path& file) {
        ++loads;
        std::string content = TemporaryFolder::Read(file);
        if (content == "hit1.ogg") return std::shared_ptr<std::string>();  // a file the loader cannot use
        if (content == "hit10.ogg") throw std::runtime_error("broken header");
        return std::make_shared<std::string>(content);
    });

    std::shared_ptr<std::string> death = Resources::Load<std::string>("Audio/Sounds/death");
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(*death, "death");
    // The same object comes back without another call of the loader.
    EXPECT_EQ(Resources::Load<std::string>("Audio/Sounds/death"), death);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Resources::Load<std::string>("Horror Monster"), nullptr) << "not one of the loader's extensions";

    std::vector<std::shared_ptr<std::string>> hits = Resources::LoadAll<std::string>("Audio/Sounds/Monster-hit-sounds");
    // The folder lists five files: Hit0, hit1, hit10, hit2 and hit3. The two that fail are left
    // out, so the result holds no null entries and its positions do not match those of ListFolder.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(*hits[0], "Hit0.ogg");
    EXPECT_EQ(*hits[1], "hit2 from text root");
    EXPECT_EQ(*hits[2], "hit3.wav");
    // The exception does not reach the caller; its text goes to the log.
    EXPECT_EQ(Log::CapturedCount("broken header"), 1);
    EXPECT_EQ(Resources::Load<std::string>("Audio/Sounds/Monster-hit-sounds/hit10"), nullptr);
    EXPECT_EQ(Log::CapturedCount("broken header"), 1) << "a refused file is refused once";
    const int loadsSoFar = loads;
    EXPECT_EQ(Resources::Load<std::string>("Audio/Sounds/Monster-hit-sounds/hit1"), nullptr);
    EXPECT_EQ(loads, loadsSoFar) << "and not read again";
    // A single load of a file the folder load already made gives the same object.
    EXPECT_EQ(Resources::Load<std::string>("Audio/Sounds/Monster-hit-sounds/hit3"), hits[2]);

    Resources::ClearCache();
    // The variable still holds the old object, so its address cannot be reused, and a different
    // pointer proves that the file was loaded anew.
    EXPECT_NE(Resources::Load<std::string>("Audio/Sounds/death"), death);
}

TEST_F(ResourcesTest, LoadingAKindWithoutLoaderIsLoggedNotFatal) {
    EXPECT_EQ(Resources::Load<int>("Audio/Sounds/death"), nullptr);
    EXPECT_TRUE(Resources::LoadAll<int>("Audio/Sounds/Monster-hit-sounds").empty());
    // One line from the single load and one from the folder load, which does not complain once for
    // each file.
    EXPECT_EQ(Log::CapturedCount("no loader is registered"), 2);
}

}  // namespace
}  // namespace engine
