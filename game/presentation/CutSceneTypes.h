#pragma once

namespace game {

void RegisterCutSceneTypes();

}  // namespace game
