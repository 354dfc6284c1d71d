/*
 * Builds JSON values as json-glib nodes and prints them as text. A factory makes a fresh node and
 * gives its reference to a shared pointer, so copies of a value share one node. Containers put
 * node copies with references of their own into the tree, so the values they were built from may
 * go away afterwards.
 */
#include "host/json.h"

#include "host/gobject_ptr.h"

#include <cmath>

namespace dovrel::host {

// Takes over the caller's reference; the node is released when the last copy of this value goes.
JsonValue::JsonValue(JsonNode *adopted) : node_(adopted, Unref{}) {}

JsonValue JsonValue::null() { return JsonValue(json_node_new(JSON_NODE_NULL)); }

JsonValue JsonValue::text(std::string_view text) {
    JsonNode *node = json_node_new(JSON_NODE_VALUE);
    // The view need not end in NUL, which the C call relies on, so a terminated copy is made
    // first.
    json_node_set_string(node, std::string(text).c_str());
    return JsonValue(node);
}

JsonValue JsonValue::integer(std::int64_t value) {
    JsonNode *node = json_node_new(JSON_NODE_VALUE);
    json_node_set_int(node, value);
    return JsonValue(node);
}

JsonValue JsonValue::number(double value) {
    if (!std::isfinite(value)) return null();
    JsonNode *node = json_node_new(JSON_NODE_VALUE);
    json_node_set_double(node, value);
    return JsonValue(node);
}

JsonValue JsonValue::boolean(bool value) {
    JsonNode *node = json_node_new(JSON_NODE_VALUE);
    json_node_set_boolean(node, value);
    return JsonValue(node);
}

JsonValue JsonValue::object(std::initializer_list<std::pair<std::string_view, JsonValue>> members) {
    JsonObject *object = json_object_new();
    // A name given twice keeps its later value, since setting a member replaces the earlier one.
    for (const auto &[name, value] : members)
        json_object_set_member(object, std::string(name).c_str(), json_node_copy(value.node()));
    JsonNode *node = json_node_new(JSON_NODE_OBJECT);
    // The node takes the object's reference, so there is nothing to unref here.
    json_node_take_object(node, object);
    return JsonValue(node);
}

JsonValue JsonValue::array(const std::vector<JsonValue> &items) {
    JsonArray *array = json_array_sized_new(static_cast<guint>(items.size()));
    for (const JsonValue &item : items) json_array_add_element(array, json_node_copy(item.node()));
    JsonNode *node = json_node_new(JSON_NODE_ARRAY);
    json_node_take_array(node, array);
    return JsonValue(node);
}

std::string JsonValue::serialize() const {
    GObjectPtr<JsonGenerator> generator(json_generator_new());
    json_generator_set_root(generator.get(), node_.get());
    GCharPtr text(json_generator_to_data(generator.get(), nullptr));
    return text ? std::string(text.get()) : std::string("null");
}

}  // namespace dovrel::host
