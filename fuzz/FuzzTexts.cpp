// The text loader, fed anything as a language's text resource; every id it keeps must read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"
#include "game/presentation/LocalizatonManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    // Refused input comes back without a value and passes; only what the parser accepts is held to
    // the checks below.
    const std::optional<nlohmann::json> texts = game::LocalizatonManager::ParseTexts(content, "Localization/En/Texts");
    if (!texts) return 0;
    // The loop below calls key(), which the JSON library allows only on an object's iterators.
    if (!texts->is_object()) std::abort();
    game::LocalizatonManager manager;
    manager.LocalizedTexts = *texts;
    for (auto entry = texts->begin(); entry != texts->end(); ++entry) {
        const std::string text = manager.GetText(entry.key());
        // A value that is no string is not compared; for it, GetText merely has to return.
        if (entry->is_string() && text != entry->get<std::string>()) std::abort();
    }
    manager.GetText("no id of the game looks like this");
    return 0;
}
