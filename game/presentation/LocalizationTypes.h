#pragma once

namespace game {

// Makes the localization manager and its language names known to level data.
void RegisterLocalizationTypes();

}  // namespace game
