#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class SingleDoor;

// The padlock's close-up view: while it is open the player's own controls are off and the
// rings' digits are checked every frame; the right code unlocks the door it holds, closes the
// view and takes the padlock out of the level. It sits on the view object itself, because once
// disabled it switches its own object off.
class CombinationController : public engine::Component {
public:
    static constexpr const char* CHECK_CODE_SEQUENCE = "CheckCode";
    // Where the code comes from: the same entry the morgue note's picture is drawn from.
    static constexpr const char* NOTES_RESOURCE = "Notes/notes";
    static constexpr const char* CODE_ENTRY = "padlockCode";
    static constexpr float DESTROY_DELAY = 0.2f;  // seconds of scaled time after the right code

    engine::Ref<SingleDoor> DoorToUnlock;
    // The digit each ring shows. Every ring starts at 1, and so do the rows.
    std::int32_t combinationRow1 = 1;
    std::int32_t combinationRow2 = 1;
    std::int32_t combinationRow3 = 1;
    std::int32_t combinationRow4 = 1;
    std::shared_ptr<engine::AudioClip> spinSound;
    std::shared_ptr<engine::AudioClip> unlockSound;
    std::shared_ptr<engine::AudioClip> interactSound;

    void SpinSound();
    void UnlockSound();

    const std::string& CurrentCombination() const { return currentCombination; }
    bool HasUnlocked() const { return hasUnlocked; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void InteractSound();
    void CorrectCombination();
    engine::Sequence CheckCode();
    void ReadOpenCombination();

    std::string currentCombination;
    // Read from the note texts when created, never kept as a second copy in level data.
    std::string openCombination;
    bool hasUnlocked = false;
    engine::Ref<engine::AudioSource> mainAudio;
};

}  // namespace game
