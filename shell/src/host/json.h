// Answers for the page, built with the JSON library rather than by pasting
// text together, so every string is escaped the one right way.
#pragma once

#include <json-glib/json-glib.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovrel::host {

class JsonValue {
public:
    static JsonValue null();
    // Text up to its first NUL, if it holds one.
    static JsonValue text(std::string_view text);
    static JsonValue integer(std::int64_t value);
    // Not-a-number and infinities have no JSON form; they become null.
    static JsonValue number(double value);
    static JsonValue boolean(bool value);
    // Members in the order given.
    static JsonValue object(std::initializer_list<std::pair<std::string_view, JsonValue>> members);
    static JsonValue array(const std::vector<JsonValue> &items);

    // Compact JSON text.
    std::string serialize() const;
    JsonNode *node() const { return node_.get(); }

private:
    explicit JsonValue(JsonNode *adopted);
    struct Unref {
        void operator()(JsonNode *node) const { json_node_unref(node); }
    };
    std::shared_ptr<JsonNode> node_;
};

}  // namespace dovrel::host
