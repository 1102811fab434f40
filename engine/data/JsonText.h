#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses the text of a hand-edited file. When it is not JSON, gives nothing and says where the
// text goes wrong, for the one log line its reader writes: "line 3, column 14: syntax error
// while parsing object - unexpected '}'; expected string literal".
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& whereItFails);

}  // namespace engine
