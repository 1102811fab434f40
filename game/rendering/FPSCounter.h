#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// Shows the frame rate, measured over about a second, in the label on its own object.
class FPSCounter : public engine::Component {
public:
    engine::Ref<engine::Text> FPSText;

    float Fps() const { return fps; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    std::int32_t frameCount = 0;
    float dt = 0.0f;
    float fps = 0.0f;
    const float updateRate = 1.0f;  // measurements per second
};

}  // namespace game
