#include "engine/data/JsonText.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

using nlohmann::json;

// Deeper than any hand-edited file goes; past this a document is refused, so that nothing that
// walks it later (a log line that quotes a value) can run out of stack.
constexpr std::size_t MAX_NESTING = 256;

// The library's own tree builder, with two things added: the depth limit, and a record of where
// and why parsing stopped. The library reports every kind of failure through parse_error here
// (a syntax error, and also a number too large for a double), with the byte offset, so every
// refusal can say the line and column.
class TreeBuilder {
public:
    explicit TreeBuilder(json& root) : builder(root, false) {}

    bool null() { return builder.null(); }
    bool boolean(bool value) { return builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return builder.number_float(value, text);
    }
    bool string(json::string_t& value) { return builder.string(value); }
    bool binary(json::binary_t& value) { return builder.binary(value); }
    bool start_object(std::size_t size) { return Deeper() && builder.start_object(size); }
    bool end_object() {
        --depth;
        return builder.end_object();
    }
    bool start_array(std::size_t size) { return Deeper() && builder.start_array(size); }
    bool end_array() {
        --depth;
        return builder.end_array();
    }
    bool key(json::string_t& value) { return builder.key(value); }

    template <class Exception>
    bool parse_error(std::size_t offset, const std::string& /*token*/, const Exception& error) {
        failed = true;
        failureOffset = offset;
        failure = error.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 14: syntax error ..."
        // already names the place; other kinds do not and get it from the offset.
        if (const std::size_t at = failure.find("parse error at "); at != std::string::npos) {
            failure.erase(0, at + std::string_view("parse error at ").size());
            placed = true;
        } else if (const std::size_t end = failure.find("] ");
                   failure.starts_with("[json.exception.") && end != std::string::npos) {
            failure.erase(0, end + 2);
        }
        return false;
    }

    bool failed = false;
    bool tooDeep = false;
    bool placed = false;  // `failure` already starts with its line and column
    std::size_t failureOffset = 0;
    std::string failure;

private:
    bool Deeper() {
        if (++depth <= MAX_NESTING) return true;
        failed = tooDeep = true;
        failure = "the values nest deeper than " + std::to_string(MAX_NESTING) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder;
    std::size_t depth = 0;
};

// "line 3, column 14" of the byte at `offset` (both counted from 1).
std::string Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart);
}

// Where the first bracket that opens one level too many stands (the parser stops there without
// saying where).
std::size_t TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_NESTING) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& whereItFails) {
    json root;
    TreeBuilder builder(root);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text, &builder);
    } catch (const json::exception& error) {
        // The builder is told of every failure above; this is only a safety net.
        builder.failed = true;
        builder.failure = error.what();
    }
    if (parsed && !builder.failed) return root;
    if (builder.placed) {
        whereItFails = builder.failure;
    } else {
        const std::size_t offset = builder.tooDeep ? TooDeepAt(text) : builder.failureOffset;
        whereItFails = Place(text, offset) + ": " + builder.failure;
    }
    return std::nullopt;
}

}  // namespace engine
