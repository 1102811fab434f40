// Sound captions in a level with the real player and canvas: off until the player turns them
// on, then the telling sounds are written on their own line in the current language, the
// monster's steps only while it is near, and the message line goes on as before.
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "game/player/PlayerSettings.h"
#include "game/presentation/SoundCaptions.h"
#include "tests/game/player/InteractionLevel.h"

namespace {

class SoundCaptionsTest : public test::InteractionLevel {
protected:
    void Play(const char* clip, engine::Vector3 where) {
        engine::SceneObject& speaker = engine::SceneManager::CreateObject(clip);
        speaker.GetTransform().SetPosition(where);
        auto& source = speaker.AddComponent<engine::AudioSource>();
        source.SetPlayOnEnable(false);
        source.SetClip(engine::AudioClip::Create(clip, std::vector<std::int16_t>(100, 0), 1, 1000));
        source.Play();
        Frames(1);
    }
    std::string Caption() const {
        auto* captions = canvas->GetComponent<game::SoundCaptions>();
        return captions && captions->CaptionLine ? captions->CaptionLine->text : "<no caption line>";
    }
};

TEST_F(SoundCaptionsTest, TellingSoundsAreCaptionedOnlyWhenWantedAndTheMonsterOnlyWhenNear) {
    LoadLevel("");
    Play("behind_you", {0, 1.7f, -1});
    EXPECT_EQ(Caption(), "") << "off by default";

    game::PlayerSettings::SetSwitch(game::PlayerSettings::CAPTIONS_KEY, true);
    canvas->ShowMessagesByIDs({"locked_default_door"});
    Frames(1);
    const std::string message = canvas->Message->text;
    Play("behind_you", {0, 1.7f, -1});
    EXPECT_EQ(Caption(), game::LocalizatonManager::Text("caption_behind_you"));
    EXPECT_NE(Caption(), "");
    EXPECT_EQ(canvas->Message->text, message) << "the message line keeps its message";
    Seconds(3.5f);
    EXPECT_EQ(Caption(), "") << "a caption goes after a few seconds";

    struct Case {
        const char* clip;
        engine::Vector3 where;
        const char* textId;  // empty: nothing is captioned
    };
    const Case cases[] = {
        {"monster-step", {0, 0, 30}, ""},
        {"monster-step", {0, 0, 4}, "caption_steps"},
        {"laugh_2", {0, 0, 40}, "caption_laugh"},
        {"door_knock", {3, 1, 0}, "caption_knock"},
        {"footstep", {0, 0, 1}, ""},
    };
    for (const Case& c : cases) {
        Seconds(3.5f);
        Play(c.clip, c.where);
        EXPECT_EQ(Caption(), *c.textId ? game::LocalizatonManager::Text(c.textId) : "") << c.clip;
    }
}

TEST_F(SoundCaptionsTest, CaptionsSpeakRussianToo) {
    LoadLevel("", "Ru");
    game::PlayerSettings::SetSwitch(game::PlayerSettings::CAPTIONS_KEY, true);
    Play("laugh_1", {0, 0, 2});
    EXPECT_EQ(Caption(), "[женский смех]");
}

}  // namespace
