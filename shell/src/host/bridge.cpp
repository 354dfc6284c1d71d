#include "host/bridge.h"

#include <json-glib/json-glib.h>

#include <cmath>
#include <limits>

namespace dovrel::host {

namespace {

// JSON has no NaN or infinities; the page's bridge script sends them as
// {"$dovrelNumber": "NaN" | "Infinity" | "-Infinity"} so commands can tell
// them from a missing argument.
bool tagged_number(JsonNode *node, double &out) {
    if (!JSON_NODE_HOLDS_OBJECT(node)) return false;
    JsonObject *o = json_node_get_object(node);
    if (json_object_get_size(o) != 1 || !json_object_has_member(o, "$dovrelNumber")) return false;
    JsonNode *v = json_object_get_member(o, "$dovrelNumber");
    if (!JSON_NODE_HOLDS_VALUE(v) || json_node_get_value_type(v) != G_TYPE_STRING) return false;
    std::string_view s = json_node_get_string(v);
    if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

bool number_of(JsonNode *node, double &out) {
    if (JSON_NODE_HOLDS_VALUE(node)) {
        GType t = json_node_get_value_type(node);
        if (t == G_TYPE_INT64) {
            out = static_cast<double>(json_node_get_int(node));
            return true;
        }
        if (t == G_TYPE_DOUBLE) {
            out = json_node_get_double(node);
            return true;
        }
        return false;
    }
    return tagged_number(node, out);
}

}  // namespace

struct Bridge::Worker {
    GThreadPool *pool = nullptr;
    struct Job {
        const Command *command;
        Args args;
        Reply reply;
    };
    static void run(gpointer data, gpointer) {
        std::unique_ptr<Job> job(static_cast<Job *>(data));
        job->reply(true, job->command->run(job->args));
    }
    Worker() { pool = g_thread_pool_new(run, nullptr, 4, FALSE, nullptr); }
    ~Worker() { drain(); }
    void drain() {
        if (pool) g_thread_pool_free(pool, FALSE, TRUE);
        pool = nullptr;
    }
};

Bridge::Bridge(std::string allowed_origin)
    : allowed_origin_(std::move(allowed_origin)), worker_(std::make_unique<Worker>()) {}

Bridge::~Bridge() = default;

void Bridge::drain() { worker_->drain(); }

void Bridge::add(Command command) {
    std::string name = command.name;
    commands_.insert_or_assign(std::move(name), std::move(command));
}

bool Bridge::has(std::string_view name) const { return commands_.find(name) != commands_.end(); }

ParsedCall Bridge::parse(std::string_view message) const {
    ParsedCall call;
    JsonParser *parser = json_parser_new();
    GError *error = nullptr;
    if (!json_parser_load_from_data(parser, message.data(), static_cast<gssize>(message.size()), &error)) {
        call.error = std::string("the call is not JSON: ") + (error ? error->message : "");
        g_clear_error(&error);
        g_object_unref(parser);
        return call;
    }
    JsonNode *root = json_parser_get_root(parser);
    JsonObject *obj = root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
    JsonNode *cmd = obj ? json_object_get_member(obj, "cmd") : nullptr;
    if (!cmd || !JSON_NODE_HOLDS_VALUE(cmd) || json_node_get_value_type(cmd) != G_TYPE_STRING) {
        call.error = "the call names no command";
        g_object_unref(parser);
        return call;
    }
    std::string name = json_node_get_string(cmd);
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        call.error = "unknown command " + name;
        g_object_unref(parser);
        return call;
    }
    const Command &command = it->second;
    JsonNode *args = json_object_get_member(obj, "args");
    JsonObject *args_obj = nullptr;
    if (args && JSON_NODE_HOLDS_OBJECT(args)) {
        args_obj = json_node_get_object(args);
    } else if (args && !JSON_NODE_HOLDS_NULL(args)) {
        call.error = "command " + name + ": the arguments must be an object";
        g_object_unref(parser);
        return call;
    }
    for (const ArgDecl &arg : command.args) {
        JsonNode *value = args_obj ? json_object_get_member(args_obj, arg.name.c_str()) : nullptr;
        if (!value) {
            call.error = "command " + name + " needs the argument " + arg.name;
            break;
        }
        if (arg.type == ArgType::Number) {
            double d;
            if (!number_of(value, d)) {
                call.error = "command " + name + ": argument " + arg.name + " must be a number";
                break;
            }
            call.args.set(arg.name, d);
        } else {
            if (!JSON_NODE_HOLDS_VALUE(value) || json_node_get_value_type(value) != G_TYPE_STRING) {
                call.error = "command " + name + ": argument " + arg.name + " must be text";
                break;
            }
            call.args.set(arg.name, std::string(json_node_get_string(value)));
        }
    }
    if (call.error.empty()) call.command = &command;
    g_object_unref(parser);
    return call;
}

void Bridge::handle(std::string_view origin, std::string_view message, Reply reply) {
    if (origin != allowed_origin_) {
        reply(false, "this page may not call the host");
        return;
    }
    ParsedCall call = parse(message);
    if (!call.command) {
        reply(false, call.error);
        return;
    }
    if (call.command->run_on == RunOn::Main) {
        reply(true, call.command->run(call.args));
        return;
    }
    if (!worker_->pool) {
        reply(false, "the program is closing");
        return;
    }
    g_thread_pool_push(worker_->pool, new Worker::Job{call.command, std::move(call.args), std::move(reply)},
                       nullptr);
}

}  // namespace dovrel::host
