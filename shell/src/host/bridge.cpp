/*
 * Carries a page's call to a native command and the answer back through Reply. handle checks the
 * origin, and parse turns the text into a command with checked Args or an error. A call then goes
 * one of three ways: start answers later through a PendingAnswer, a RunOn::Main command runs
 * before handle returns, and the rest become Jobs on the worker pool. Once drain has ended the
 * pool, calls meant for it are refused.
 */
#include "host/bridge.h"

#include "host/call_limits.h"
#include "host/gobject_ptr.h"

#include <json-glib/json-glib.h>

#include <cmath>
#include <limits>
#include <atomic>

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
    // The type check comes first because json_node_get_string gives null for a non-string value,
    // and a string_view must not be built from null.
    if (!JSON_NODE_HOLDS_VALUE(v) || json_node_get_value_type(v) != G_TYPE_STRING) return false;
    std::string_view s = json_node_get_string(v);
    if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// json-glib holds 3 as G_TYPE_INT64 and 3.5 as G_TYPE_DOUBLE, so both are taken; whole numbers
// beyond 2^53 may be rounded. Strings and booleans are refused, and anything that is not a plain
// value must be a tagged object.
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

// The page hears exactly once from a command that answers later: the first
// answer counts, and one that is dropped unanswered says so.
class PendingAnswer {
public:
    explicit PendingAnswer(Bridge::Reply reply) : reply_(std::move(reply)) {}
    ~PendingAnswer() {
        // Runs when the last copy of the Answer is gone. exchange sets the flag and returns its
        // old value in one step, so two threads that race to answer cannot both call reply_.
        if (!answered_.exchange(true)) reply_(false, "the command ended without an answer");
    }
    void answer(std::string json) {
        if (!answered_.exchange(true)) reply_(true, json);
    }

private:
    Bridge::Reply reply_;
    std::atomic<bool> answered_{false};
};

}  // namespace

struct Bridge::Worker {
    GThreadPool *pool = nullptr;
    struct Job {
        std::shared_ptr<const Command> command;
        Args args;
        Reply reply;
    };
    static void run(gpointer data, gpointer) {
        // Takes over the Job that handle allocated, so it is freed once the reply has been made.
        // The reply is called on the pool's thread.
        std::unique_ptr<Job> job(static_cast<Job *>(data));
        job->reply(true, job->command->run(job->args));
    }
    Worker() { pool = g_thread_pool_new(run, nullptr, 4, FALSE, nullptr); }
    ~Worker() { drain(); }
    void drain() {
        // FALSE lets queued jobs run and TRUE waits for them. The pointer is then cleared, so a
        // second drain, such as the one from the destructor, does nothing and handle can tell that
        // the pool is gone.
        if (pool) g_thread_pool_free(pool, FALSE, TRUE);
        pool = nullptr;
    }
};

Bridge::Bridge(std::string allowed_origin)
    : allowed_origin_(std::move(allowed_origin)), worker_(std::make_unique<Worker>()) {}

Bridge::~Bridge() = default;

void Bridge::drain() { worker_->drain(); }

void Bridge::add(Command command) {
    // The name is copied first because the command is moved from in the next statement. Adding a
    // name again replaces the entry, while calls already parsed keep the old command.
    std::string name = command.name;
    commands_.insert_or_assign(std::move(name), std::make_shared<const Command>(std::move(command)));
}

bool Bridge::has(std::string_view name) const { return commands_.find(name) != commands_.end(); }

ParsedCall Bridge::parse(std::string_view message) const {
    ParsedCall call;
    if (auto refusal = call_text_refusal(message)) {
        call.error = *refusal;
        return call;
    }
    GObjectPtr<JsonParser> parser(json_parser_new_immutable());
    GError *raw_error = nullptr;
    const bool parsed =
        json_parser_load_from_data(parser.get(), message.data(), static_cast<gssize>(message.size()), &raw_error);
    GErrorPtr error(raw_error);
    if (!parsed) {
        call.error = std::string("the call is not JSON: ") + (error ? error->message : "");
        return call;
    }
    JsonNode *root = json_parser_get_root(parser.get());
    JsonObject *obj = root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
    JsonNode *cmd = obj ? json_object_get_member(obj, "cmd") : nullptr;
    if (!cmd || !JSON_NODE_HOLDS_VALUE(cmd) || json_node_get_value_type(cmd) != G_TYPE_STRING) {
        call.error = "the call names no command";
        return call;
    }
    std::string name = json_node_get_string(cmd);
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        call.error = "unknown command " + name;
        return call;
    }
    const Command &command = *it->second;
    JsonNode *args = json_object_get_member(obj, "args");
    JsonObject *args_obj = nullptr;
    // Absent or null arguments count as none given, which passes only if the command declares
    // none.
    if (args && JSON_NODE_HOLDS_OBJECT(args)) {
        args_obj = json_node_get_object(args);
    } else if (args && !JSON_NODE_HOLDS_NULL(args)) {
        call.error = "command " + name + ": the arguments must be an object";
        return call;
    }
    // Only declared arguments are looked up, so extra members are ignored. A JSON null is present
    // but has the wrong type, so it gets the type error.
    for (const ArgDecl &arg : command.args) {
        JsonNode *value = args_obj ? json_object_get_member(args_obj, arg.name.c_str()) : nullptr;
        if (!value) {
            call.error = "command " + name + " needs the argument " + arg.name;
            return call;
        }
        if (arg.type == ArgType::Number) {
            double d;
            if (!number_of(value, d)) {
                call.error = "command " + name + ": argument " + arg.name + " must be a number";
                return call;
            }
            call.args.set(arg.name, d);
        } else {
            if (!JSON_NODE_HOLDS_VALUE(value) || json_node_get_value_type(value) != G_TYPE_STRING) {
                call.error = "command " + name + ": argument " + arg.name + " must be text";
                return call;
            }
            call.args.set(arg.name, std::string(json_node_get_string(value)));
        }
    }
    // Set last: handle takes a null command as a refusal.
    call.command = it->second;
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
    if (call.command->start) {
        // std::function must be copyable, so its copies share one PendingAnswer.
        auto pending = std::make_shared<PendingAnswer>(std::move(reply));
        call.command->start(call.args, [pending](std::string json) { pending->answer(std::move(json)); });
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
    g_thread_pool_push(worker_->pool, new Worker::Job{std::move(call.command), std::move(call.args), std::move(reply)},
                       nullptr);
}

}  // namespace dovrel::host
