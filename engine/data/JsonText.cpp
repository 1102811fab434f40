#include "engine/data/JsonText.h"

namespace engine {

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& whereItFails) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line 3,
        // column 14: ..."; the reader's line names the file, so keep what follows "at".
        std::string message = error.what();
        const std::string_view marker = "parse error at ";
        if (const std::size_t at = message.find(marker); at != std::string::npos) {
            message.erase(0, at + marker.size());
        }
        whereItFails = message;
        return std::nullopt;
    }
}

}  // namespace engine
