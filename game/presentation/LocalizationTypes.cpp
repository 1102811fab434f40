#include "game/presentation/LocalizationTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

// The manager has no scene-configured fields: everything it holds comes from the preferences,
// the system language and the text resources. Level data may ask it to localize again.
void RegisterLocalizationTypes() {
    engine::TypeRegistry::RegisterEnum<LANGUAGE>(
        {{"None", LANGUAGE::None}, {"En", LANGUAGE::En}, {"Ru", LANGUAGE::Ru}});
    engine::TypeRegistry::Register<LocalizatonManager>("LocalizatonManager")
        .Method("Localize", &LocalizatonManager::Localize);
}

}  // namespace game
