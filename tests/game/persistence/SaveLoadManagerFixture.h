#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "game/core/EventManager.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SavedData.h"
#include "game/persistence/SavedDataFile.h"
#include "tests/game/GameTest.h"

namespace test {

// A game test whose persistent data folder is a fresh folder of its own, so no case reads or
// writes the real save file or another case's.
class PersistenceTest : public GameTest {
protected:
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override {
        GameTest::SetUp();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            "nightward-persist-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        for (char& c : name) c = c == '/' ? '_' : c;  // parameterised names hold '/'
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder);
        path = folder / "saveddata.data";
    }

    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    static void Put(const std::filesystem::path& where, const Bytes& bytes) {
        std::ofstream out(where, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Bytes Get(const std::filesystem::path& where) {
        std::ifstream in(where, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteSave(game::SavedData data) const { ASSERT_TRUE(game::SavedDataFile::Write(path, data)); }

    // What the file on disk holds now (the test fails when it cannot be read).
    game::SavedData FileRecord() const {
        const game::SavedDataFile::LoadResult read = game::SavedDataFile::Read(path);
        EXPECT_EQ(read.Outcome, game::SavedDataFile::LoadOutcome::Loaded) << read.Error;
        return read.Data;
    }

    static game::SaveLoadManager& MakeManager(const std::string& name = "SaveLoadManager") {
        return engine::SceneManager::CreateObject(name).AddComponent<game::SaveLoadManager>();
    }

    std::filesystem::path folder;
    std::filesystem::path path;
};

// Records the payloads of one bus event for the length of a case (the bus is emptied after it).
template <class Payload>
class BusRecord {
public:
    explicit BusRecord(engine::Event<Payload>& recorded) : event(recorded) {
        event.Subscribe(this, 0, [this](const Payload& value) { Values.push_back(value); });
    }
    ~BusRecord() { event.Unsubscribe(this, 0); }
    BusRecord(const BusRecord&) = delete;
    BusRecord& operator=(const BusRecord&) = delete;

    std::vector<Payload> Values;

private:
    engine::Event<Payload>& event;
};

}  // namespace test
