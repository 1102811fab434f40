#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// A settings label given by its text id: it reads the text in the current language while it is
// shown, so choosing the other language on the panel changes it in the same frame.
class SettingCaption : public engine::Component {
public:
    std::string TextId;

protected:
    void OnEnabled() override { Show(); }
    void OnFrame() override { Show(); }

private:
    void Show();
};

}  // namespace game
