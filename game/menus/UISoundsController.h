#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The two interface sounds. The numbers are stored in level data.
enum class UISoundType : std::int32_t {
    Click = 0,
    Selection = 1,
};

// Plays the interface sounds (button clicks, the language choice) on the audio source of its
// own object. Lives across scene loads; the first one registered stays.
class UISoundsController : public engine::Component {
public:
    using ClipPointer = std::shared_ptr<const engine::AudioClip>;

    static constexpr float VOLUME_SCALE = 0.8f;
    static constexpr const char* BUTTON_CLICK_PATH = "Audio/Sounds/button-click";
    static constexpr const char* SELECT_PATH = "Audio/Sounds/select";

    // The registered controller; null before one is created or once it is destroyed.
    static UISoundsController* Instance();

    engine::Ref<engine::AudioSource> source;
    ClipPointer buttonClick;
    ClipPointer select;
    std::map<UISoundType, ClipPointer> soundByType;

    // Plays the clip of that type once, over whatever already plays.
    void PlayUISound(UISoundType soundType);

protected:
    void OnCreated() override;

private:
    static engine::Ref<UISoundsController> instance;
};

}  // namespace game
