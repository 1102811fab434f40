// The hospital as it is played: it loads clean at every checkpoint, holds what the game looks
// for by name, tag and layer, puts a resumed player where the route left them, and its
// navigation mesh joins every floor.
#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "game/doors/SingleDoor.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/player/Note.h"
#include "game/player/NotesEnabler.h"
#include "game/player/Player.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/rendering/CeilingLamp.h"
#include "game/rendering/FloorRenderersController.h"
#include "game/rendering/FloorRenderersTrigger.h"
#include "game/triggers/MonsterCallTrigger.h"
#include "tests/hospital/HospitalTest.h"

using namespace engine;

namespace {

// Loads the hospital at one of its four starts, from 0 to 3, and questions the live scene, mostly
// through SceneManager and the game's singletons. The class adds nothing to its base, so each test
// calls Load itself and takes its object pointers only afterwards. Tests of how the game runs then
// step it with Frames; tests of what the level holds look straight after the load. Two tests go
// through all four starts, loading anew for each, and three also require the log to stay free of
// problem lines.
class HospitalScene : public test::HospitalTest {};

TEST_F(HospitalScene, EachStartRunsAMinuteWithoutAProblemLine) {
    for (const int checkpoint : {0, 1, 2, 3}) {
        SCOPED_TRACE("checkpoint " + std::to_string(checkpoint));
        Load(checkpoint);
        EXPECT_EQ(ProblemLines(), "") << "loading";
        EXPECT_TRUE(Log::CapturedContains("read from \"hospital.navmesh\""))
            << "the build's baked mesh fits every start";
        // Taken once the load is done, so the mesh that came with the load is the baseline and
        // only a later rebuild makes the two numbers differ.
        const auto mesh = NavigationWorld::Generation();
        // 3600 frames, sixty to the second.
        Frames(60 * 60);
        EXPECT_EQ(ProblemLines(), "") << "a minute of play";
        EXPECT_EQ(NavigationWorld::Generation(), mesh) << "nothing in play rebuilds the mesh";
    }
}

// Follows the music through one whole chase: the ambient track, the intro, the monster's track on
// the same source as the intro, and the ambient track again.
TEST_F(HospitalScene, ItsMusicStreamsFromTheFilesThroughTheChaseAndBackWhileEffectsStayInMemory) {
    Load(0);
    auto* audio = game::PlayerAudioSystem::Instance();
    ASSERT_NE(audio, nullptr);
    engine::AudioSource* ambient = audio->AmbientSource.Get();
    engine::AudioSource* chase = audio->MonsterThemeSource.Get();
    // Checked here because the lambda below uses either pointer without a check of its own.
    ASSERT_TRUE(ambient && chase);
    // Puts what a source plays into one string, so a single comparison covers playing or not, the
    // clip's name and how it is held; a failure then reads like "ambient_02 whole". A source that
    // isn't playing answers "silent" before its clip is touched.
    const auto playing = [](const engine::AudioSource* source) {
        return source->IsPlaying() ? source->Clip()->Name() + (source->Clip()->IsStreamed() ? " streamed" : " whole")
                                   : std::string("silent");
    };
    EXPECT_EQ(playing(ambient), "ambient_02 streamed");
    Frames(60);
    EXPECT_GT(ambient->Time(), 1.0f);
    // No frame runs between this call and the two checks after it, so the call itself must start
    // the intro and silence the ambient source.
    audio->FromMainToMonsterTheme();
    EXPECT_EQ(playing(chase), "monster_intro streamed");
    EXPECT_EQ(playing(ambient), "silent");
    // A second and a half, within which the intro must have given way to the track that follows
    // it.
    Frames(90);
    EXPECT_EQ(playing(chase), "monster_track streamed");
    audio->FromMonsterToMainTheme();
    // Unlike the way into the chase, the way back is given half a second before it is checked.
    Frames(30);
    EXPECT_EQ(playing(ambient), "ambient_02 streamed");
    const auto effect = engine::Resources::Load<engine::AudioClip>("Audio/Sounds/Interaction_sounds/sound_pickup");
    ASSERT_NE(effect, nullptr);
    // Not being streamed isn't enough, since a clip could be whole in name and hold nothing; the
    // next check asks for the samples themselves.
    EXPECT_FALSE(effect->IsStreamed());
    EXPECT_FALSE(effect->Samples().empty());
    EXPECT_EQ(ProblemLines(), "");
}

TEST_F(HospitalScene, HoldsWhatTheGameFindsByNameTagAndLayer) {
    Load(0);
    SceneObject* exit = SceneManager::Find("wall_ark_1 (final door)");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Tag(), "FinalDoor");
    EXPECT_NE(exit->GetComponent<game::SingleDoor>(), nullptr);
    EXPECT_TRUE(exit->GetComponent<game::SingleDoor>()->IsLocked) << "the exit waits for its key";

    // Pins the numbers as well as the names: moving a layer to another number fails here even if
    // every name still resolves. The padlock below is compared with 11, LockPreview's number in
    // this list.
    const std::vector<std::pair<const char*, int>> layers = {{"Default", 0},
                                                             {"Ignore Raycast", 2},
                                                             {"Player", 9},
                                                             {"Doors", 10},
                                                             {"LockPreview", 11},
                                                             {"FloorRenderersTrigger", 12},
                                                             {"LinearMonsterTrigger", 13},
                                                             {"FinalRoomCorridor", 14}};
    for (const auto& [name, number] : layers) EXPECT_EQ(Layers::NameToLayer(name), number) << name;

    int floorVolumes = 0;
    for (const game::FloorRenderersTrigger* volume : SceneManager::FindObjectsOfType<game::FloorRenderersTrigger>()) {
        EXPECT_EQ(volume->Object().Layer(), Layers::NameToLayer("FloorRenderersTrigger")) << volume->Object().Name();
        ++floorVolumes;
    }
    const SceneObject* padlock = SceneManager::Find("Padlock Preview");
    ASSERT_NE(padlock, nullptr);
    EXPECT_EQ(padlock->Layer(), 11);
    bool combiLock = false;
    // Goes through the objects by tag, so the name of the one that carries it doesn't matter. Once
    // the flag is set, the later objects can't clear it.
    SceneManager::ForEachObject(
        [&combiLock](SceneObject& object) { combiLock = combiLock || object.Tag() == "CombiLock"; });
    EXPECT_TRUE(combiLock) << "the padlock's close-up carries the tag its crosshair looks for";

    // What must stay hidden until its moment is no floor's: drawing a floor would show it.
    std::set<const MeshRenderer*> hidden;
    for (const char* name : {"Final Monster", "Padlock Camera"}) {
        SceneObject* root = SceneManager::Find(name);
        ASSERT_NE(root, nullptr) << name;
        for (const MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) hidden.insert(renderer);
    }
    // With nothing collected, the search through the floors below would pass without having
    // compared anything.
    EXPECT_FALSE(hidden.empty());
    for (int floor = 0; floor < 4; ++floor) {
        for (const MeshRenderer* renderer : game::FloorRenderersController::Instance()->RenderersOfFloor(floor)) {
            EXPECT_FALSE(hidden.count(renderer)) << renderer->Object().Name() << " is drawn with floor " << floor;
        }
    }

    // Both ways between each pair of floors on the main stairs (3) and the service stairs (2).
    EXPECT_EQ(floorVolumes, 2 * (3 + 2));
}

// Every text id the level's data names is in both languages' texts, and every note it holds has
// its picture in the note view.
TEST_F(HospitalScene, EveryTextIdAndNoteOfTheLevelIsThere) {
    Load(0);
    // Reads the scene's data as text instead of asking the loaded objects, so an id is found
    // whichever component holds it.
    const std::optional<std::string> scene = Resources::ReadText("Scenes/hospital");
    ASSERT_TRUE(scene);
    std::set<std::string> ids;
    // Walks the JSON to any depth, carrying the key each value lies under. Elements of an array
    // keep the array's key, so both strings in "LockedMessagesIDs": ["a", "b"] count as ids, while
    // a member of an object goes by its own key. The match leaves out the first letter to take in
    // both MessageId and messageId. The lambda is handed itself as `self` because it can't call
    // itself by name while its type is still being deduced.
    const auto collect = [&ids](const nlohmann::json& value, const std::string& key, auto& self) -> void {
        // Refusals (LockedMessagesIDs), remarks (MessageId) and phrases (messageId).
        const bool namesTexts = key.find("essage") != std::string::npos;
        if (value.is_string() && namesTexts) ids.insert(value.get<std::string>());
        if (value.is_array() || value.is_object()) {
            // The key is asked of the iterator only for objects; on an array's iterator nlohmann's
            // key() throws.
            for (auto it = value.begin(); it != value.end(); ++it) self(*it, value.is_object() ? it.key() : key, self);
        }
    };
    collect(nlohmann::json::parse(*scene), "", collect);
    ids.erase("");
    // Without ids the loops over the languages would check nothing and still pass.
    ASSERT_FALSE(ids.empty());
    for (const char* language : {"En", "Ru"}) {
        const nlohmann::json texts =
            nlohmann::json::parse(*Resources::ReadText(std::string("Localization/") + language + "/Texts"));
        // Searching the dumped text finds an id at any depth of the file. The quotes put round it
        // keep a short id from matching inside a longer one, as "door_1" would in "door_12".
        std::string all = texts.dump();
        for (const std::string& id : ids)
            EXPECT_NE(all.find("\"" + id + "\""), std::string::npos) << language << " has no text \"" << id << "\"";
    }
    const auto* notes = SceneManager::FindObjectOfType<game::NotesEnabler>();
    ASSERT_NE(notes, nullptr) << "the note view";
    int placed = 0;
    for (const game::Note* note : SceneManager::FindObjectsOfType<game::Note>()) {
        // Must come to exactly one: a note the view doesn't know leaves 0, and an id entered twice
        // gives 2.
        int entries = 0;
        for (const auto& info : notes->Notes) {
            if (info.Id != note->NoteId) continue;
            ++entries;
            ASSERT_TRUE(info.EnSprite && info.RuSprite) << note->NoteId;
            // Decoded behind the load, the pictures are whole once the note view asks for them.
            for (const auto& sprite : {info.EnSprite, info.RuSprite}) {
                ASSERT_NE(sprite->SourceTexture, nullptr) << note->NoteId;
                const Image& picture = sprite->SourceTexture->Pixels();
                EXPECT_EQ(picture.Width, 768) << note->NoteId;
                EXPECT_EQ(picture.Height, 1024) << note->NoteId;
                // 3,145,728 values, four to a pixel. The width and height could be right while the
                // buffer behind them was still short.
                EXPECT_EQ(picture.Pixels.size(), 768u * 1024u * 4u) << note->NoteId;
            }
        }
        EXPECT_EQ(entries, 1) << note->NoteId;
        ++placed;
    }
    EXPECT_EQ(placed, 5) << "five notes to read; the sixth lies in the final cabinet";
}

// Where each start puts the player, which floor is drawn and lit, and what the route has opened.
TEST_F(HospitalScene, EachCheckpointResumesOnItsFloorWithTheRouteOpened) {
    // What one start must look like. The unlocked lists grow from start to start, each keeping the
    // doors of the one before. A door in neither list isn't checked: the first two starts say
    // nothing of door_padlock_store.
    struct Case {
        int checkpoint, floor;
        std::vector<const char*> unlocked, locked;
        bool hasKey;
    };
    const std::vector<Case> cases = {
        {0, 3, {}, {"f0_main_stair_door", "f2_main_stair_door"}, false},
        {1, 1, {"f0_main_stair_door"}, {"f2_main_stair_door"}, false},
        {2, 2, {"f0_main_stair_door", "f2_main_stair_door"}, {"door_padlock_store"}, false},
        {3, 2, {"f0_main_stair_door", "f2_main_stair_door", "door_padlock_store"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("checkpoint " + std::to_string(c.checkpoint));
        Load(c.checkpoint);
        // Half a second of play before the body's height is read as a floor and the renderers and
        // lamps are looked at.
        Frames(30);
        EXPECT_EQ(FloorOf(PlayerBody().Position().y), c.floor);
        const auto* controller = game::FloorRenderersController::Instance();
        ASSERT_NE(controller, nullptr);
        for (int floor = 0; floor < 4; ++floor) {
            int drawn = 0;
            const auto renderers = controller->RenderersOfFloor(floor);
            for (const MeshRenderer* renderer : renderers) drawn += renderer->Enabled() ? 1 : 0;
            // An empty floor would otherwise pass the next check, with 0 drawn out of 0.
            EXPECT_FALSE(renderers.empty());
            // All or nothing: a floor of 40 renderers must have 40 enabled if the player is on it
            // and 0 if not, so a half-drawn floor fails either way.
            EXPECT_EQ(drawn, floor == c.floor ? static_cast<int>(renderers.size()) : 0) << "floor " << floor;
        }
        for (const game::CeilingLamp* lamp : SceneManager::FindObjectsOfType<game::CeilingLamp>()) {
            // A lamp with a negative Floor belongs to no single floor and must burn at every
            // start. At checkpoint 1, lamps with Floor 1 or -1 are lit and one with Floor 2 is
            // dark.
            EXPECT_EQ(lamp->IsLit(), lamp->Floor < 0 || lamp->Floor == c.floor) << lamp->Object().Name();
        }
        // Gives null both when no object has the id and when the object has no SingleDoor, so each
        // use below asserts on it before reading the lock.
        const auto door = [](const char* id) {
            return SceneManager::Find(id) ? SceneManager::Find(id)->GetComponent<game::SingleDoor>() : nullptr;
        };
        for (const char* id : c.unlocked) {
            ASSERT_NE(door(id), nullptr) << id;
            EXPECT_FALSE(door(id)->IsLocked) << id;
        }
        for (const char* id : c.locked) {
            ASSERT_NE(door(id), nullptr) << id;
            EXPECT_TRUE(door(id)->IsLocked) << id;
        }
        EXPECT_EQ(SceneManager::FindObjectOfType<game::Player>()->IsGotKey, c.hasKey);
        int checkpointsLeft = 0;
        for (const game::AutoSaveTrigger* checkpoint : SceneManager::FindObjectsOfType<game::AutoSaveTrigger>()) {
            // Counts only the triggers with an index above the start's, so start 1 expects two and
            // start 3 none.
            checkpointsLeft += checkpoint->Index > c.checkpoint ? 1 : 0;
        }
        EXPECT_EQ(checkpointsLeft, 3 - c.checkpoint) << "passed checkpoints are gone";
        EXPECT_EQ(ProblemLines(), "");
    }
}

// The chasing monster must be able to follow the player anywhere: the mesh joins the floors,
// and every spot the game starts from or saves at lies on one connected mesh once the doors on
// the way are open (a shut door takes its doorway off the mesh).
TEST_F(HospitalScene, TheNavigationMeshJoinsEveryFloor) {
    Load(0);
    const NavMesh* mesh = NavigationWorld::Mesh();
    ASSERT_NE(mesh, nullptr);
    // Opens every gate before the first path is asked for and consults no lock, so the checks
    // below are about the mesh and not about which doors the player could open.
    for (engine::NavMeshGate* gate : SceneManager::FindObjectsOfType<engine::NavMeshGate>()) gate->SetOpen(true);
    // A missing name is recorded as a failure and the test goes on from the origin, so path
    // failures after it may only be its echo. It has to be EXPECT: a fatal ASSERT returns without
    // a value, which a lambda returning a Vector3 doesn't allow.
    const auto at = [](const char* name) {
        const SceneObject* found = SceneManager::Find(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? found->GetTransform().Position() : Vector3::Zero();
    };
    std::vector<std::pair<std::string, Vector3>> starts;
    for (const char* spot : {"New Game Spawn", "Checkpoint 1 Spawn", "Checkpoint 2 Spawn", "Checkpoint 3 Spawn"})
        starts.emplace_back(spot, at(spot));
    int spawnPoints = 0;
    for (game::MonsterCallTrigger* call : SceneManager::FindObjectsOfType<game::MonsterCallTrigger>()) {
        // Every child of a call trigger is taken for a place the monster comes out at, so a child
        // added for another purpose would have to lie on the connected mesh too.
        for (const Transform* point : call->GetTransform().Children()) {
            starts.emplace_back(call->Object().Name() + " / " + point->Object().Name(), point->Position());
            ++spawnPoints;
        }
    }
    EXPECT_GE(spawnPoints, 4) << "the monster comes out on floor 0 and floor 2";
    // Each start is tried against each checkpoint: with the four spawns and at least four monster
    // points, 24 paths or more. The name kept beside each position tells which one failed.
    for (const auto& [name, start] : starts) {
        for (const char* checkpoint : {"Checkpoint 1", "Checkpoint 2", "Checkpoint 3"}) {
            EXPECT_EQ(mesh->FindPath(start, at(checkpoint)).Status, NavPathStatus::Complete)
                << name << " at " << start.x << "," << start.y << "," << start.z << " to " << checkpoint;
        }
    }
    // With the key the way goes on through the exit: the annex corridor, the final room and its cabinet.
    EXPECT_EQ(mesh->FindPath(at("Checkpoint 3 Spawn"), at("Final Room Volume")).Status, NavPathStatus::Complete);
    EXPECT_EQ(mesh->FindPath(at("Checkpoint 3 Spawn"), at("Final Cabinet")).Status, NavPathStatus::Complete);
    // Where the monster waits, nobody walks: no way leads from the route to its hide point.
    EXPECT_NE(mesh->FindPath(at("New Game Spawn"), at("Monster Hide Point")).Status, NavPathStatus::Complete);
    const auto* spawner = SceneManager::FindObjectOfType<game::MonsterSpawner>();
    ASSERT_NE(spawner, nullptr);
    const auto* monster = SceneManager::FindObjectOfType<game::Monster>();
    // Asserted because the next check reads the monster's position. The test runs no frames of its
    // own after Load, so the monster must already be made and parked by then.
    ASSERT_NE(monster, nullptr) << "the spawner made the monster";
    EXPECT_LT(Vector3::Distance(monster->GetTransform().Position(), at("Monster Hide Point")), 1.0f)
        << "parked at its hide point";
}

}  // namespace
