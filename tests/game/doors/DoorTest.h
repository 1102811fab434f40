#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/SceneManager.h"
#include "engine/data/CallbackList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/EventManager.h"
#include "game/doors/DoorTypes.h"
#include "tests/game/GameTest.h"
#include "tests/game/MonsterOut.h"

namespace test {

// Counts the calls that a callback list makes on it.
class CallProbe : public engine::Component {
public:
    int Hits = 0;
    void Hit() { ++Hits; }
};

// Door cases: the door types registered, short silent clips at the doors' sound paths (so a
// wrong path plays nothing), the bus events the doors raise recorded, and a switch for
// "the chasing monster is out" (test::SetMonsterOut).
class DoorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterDoorTypes();
        engine::TypeRegistry::Register<CallProbe>("CallProbe").Method("Hit", &CallProbe::Hit);
        engine::Resources::SetRoots({ClipRoot(), NIGHTWARD_ASSETS_DIR});
        game::EventManager::FailedToOpenLockedDoor.Subscribe(this, &DoorTest::OnRefused);
        game::EventManager::ScreamerOneShotRequest.Subscribe(this, &DoorTest::OnScreamer);
        game::EventManager::PlayerHadSeenNote.Subscribe(this, &DoorTest::OnSeenNote);
    }

    // An instance of one of the level's templates at the origin, after one frame; fails the
    // case if the template does not load cleanly.
    static engine::SceneObject& PlaceTemplate(const std::string& name) {
        engine::SceneFile::ClearCache();
        engine::SceneFile::RegisterAll();
        engine::SceneObject* placed =
            engine::SceneManager::Instantiate(name, {0, 0, 0}, engine::Quaternion::Identity());
        EXPECT_NE(placed, nullptr) << name;
        for (const auto& line : engine::Log::Captured()) ADD_FAILURE() << line.text;
        if (!placed) placed = &engine::SceneManager::CreateObject("missing " + name);
        Frames(1, 0.02f);
        return *placed;
    }

    // A callback list entry that hits `probe`.
    static engine::CallbackList::Call HitOn(CallProbe& probe) { return {&probe.Object(), "CallProbe", "Hit", {}}; }
    static CallProbe& AddProbe(const std::string& name) {
        return engine::SceneManager::CreateObject(name).AddComponent<CallProbe>();
    }

    // The sounds started since the last call, by clip name.
    static std::vector<engine::AudioService::StartedSound> TakeSounds() {
        auto& service = engine::AudioService::Instance();
        std::vector<engine::AudioService::StartedSound> sounds(service.StartedSounds().begin(),
                                                               service.StartedSounds().end());
        service.ClearStartedSounds();
        return sounds;
    }

    std::vector<std::vector<std::string>> refusals;
    int screamers = 0;
    int seenNotes = 0;

private:
    void OnRefused(const std::vector<std::string>& ids) { refusals.push_back(ids); }
    void OnScreamer() { ++screamers; }
    void OnSeenNote() { ++seenNotes; }

    static std::filesystem::path ClipRoot() {
        // Written once per test run and removed when it ends.
        static const struct Folder {
            std::filesystem::path path = WriteClips();
            ~Folder() {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } folder;
        return folder.path;
    }

    static std::filesystem::path WriteClips() {
        const auto root = std::filesystem::temp_directory_path() / ("nightward-door-clips-" + std::to_string(getpid()));
        for (const char* path :
             {"Audio/Sounds/Door_sounds/sound_door_opening", "Audio/Sounds/Door_sounds/sound_door_closing",
              "Audio/Sounds/Door_sounds/sound_door_fastClose", "Audio/Sounds/commode-door-open",
              "Audio/Sounds/commode-door-close"}) {
            const auto file = root / (std::string(path) + ".wav");
            std::filesystem::create_directories(file.parent_path());
            WriteSilentWav(file);
        }
        return root;
    }

    // Half a second of silence, 8 kHz mono 16-bit PCM.
    static void WriteSilentWav(const std::filesystem::path& file) {
        const std::uint32_t rate = 8000, frames = 4000, dataBytes = frames * 2;
        std::vector<char> bytes;
        auto put = [&bytes](std::uint32_t value, int size) {
            for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
        tag("RIFF");
        put(36 + dataBytes, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);  // PCM
        put(1, 2);  // mono
        put(rate, 4);
        put(rate * 2, 4);  // bytes per second
        put(2, 2);         // block size
        put(16, 2);        // bits
        tag("data");
        put(dataBytes, 4);
        bytes.resize(bytes.size() + dataBytes, 0);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace test
