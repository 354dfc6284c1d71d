/*
 * Plays the desktop's notification service over D-Bus, so a test can read what a program posted
 * and answer as the person would. The constructor starts a thread that takes the bus name and then
 * serves calls from its own main loop. on_method records what it gets in notices_ and closed_
 * under lock_ and wakes changed_, on which the test's thread waits. Signals go the other way,
 * straight from the test's thread through emit. Call click or dismiss only after ready() has
 * returned true, because bus_ is set on the service thread.
 */
#include "notification_standin.h"

namespace dovrel::testing {

namespace {

constexpr char kName[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// GDBus checks incoming calls against these signatures before on_method runs, so the types here
// and the format strings there must change together.
constexpr char kIntrospection[] = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)XML";

}  // namespace

NotificationStandIn::NotificationStandIn() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] { run(); });
}

NotificationStandIn::~NotificationStandIn() {
    // Quits from inside the loop's own context. If run() is still setting up, the request stays
    // queued until the loop starts; a direct quit at that moment would be lost and join() would
    // wait forever.
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop *>(loop));
        return G_SOURCE_REMOVE;
    }, loop_);
    // The thread uses bus_, loop_ and context_ until it ends, so they are released only after the
    // join.
    thread_.join();
    if (bus_) g_object_unref(bus_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void NotificationStandIn::run() {
    // GDBus delivers calls to the context that is thread-default when the object is registered.
    // Without this push they would go to the global context, which this class does not run.
    g_main_context_push_thread_default(context_);
    GError *error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GDBusNodeInfo *node = bus_ ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
    if (node) {
        static const GDBusInterfaceVTable vtable = {on_method, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so whoever sees the name appear
        // can call it at once.
        g_dbus_connection_register_object(bus_, kPath, node->interfaces[0], &vtable, this, nullptr, &error);
        g_dbus_node_info_unref(node);
    }
    if (!error) {
        // With flag 4 the bus refuses at once when the name is taken, instead of putting this
        // connection in a queue. Reply code 1 means it now owns the name; any other code, or a
        // failed call that leaves result at 0, ends in Failed.
        GVariant *answer = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kName, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, &error);
        guint32 result = 0;
        if (answer) {
            g_variant_get(answer, "(u)", &result);
            g_variant_unref(answer);
        }
        std::lock_guard<std::mutex> guard(lock_);
        if (result == 1) {
            state_ = State::Owned;
        } else {
            state_ = State::Failed;
            why_ = error ? error->message : "the name is owned by someone else";
        }
    } else {
        std::lock_guard<std::mutex> guard(lock_);
        state_ = State::Failed;
        why_ = error->message;
    }
    g_clear_error(&error);
    // Calls that arrive between this point and the start of the loop wait in context_ and are
    // served once it runs.
    changed_.notify_all();
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
}

// Waits up to 10 seconds for run() to settle the state. If it is still Starting, the time ran out;
// on success why comes back empty.
bool NotificationStandIn::ready(std::string &why) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, std::chrono::seconds(10), [this] { return state_ != State::Starting; });
    why = state_ == State::Starting ? "the stand-in did not start" : why_;
    return state_ == State::Owned;
}

// Runs on the service thread. It is static because GDBus takes a plain C callback; data carries
// the object.
void NotificationStandIn::on_method(GDBusConnection *, const char *, const char *, const char *, const char *method,
                                    GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data) {
    auto *self = static_cast<NotificationStandIn *>(data);
    if (g_str_equal(method, "GetCapabilities")) {
        const char *caps[] = {"body", "body-markup", "actions", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (g_str_equal(method, "GetServerInformation")) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "dovrel", "1", "1.2"));
    } else if (g_str_equal(method, "Notify")) {
        ReceivedNotice notice;
        const char *app_name, *icon, *summary, *body;
        GVariantIter *actions, *hints;
        gint32 timeout;
        // The & formats lend pointers into parameters without copying, so the strings are copied
        // into the notice below. The icon and the timeout must be read to keep the arguments in
        // step, though the timeout is not kept.
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &notice.replaces_id, &icon, &summary, &body,
                      &actions, &hints, &timeout);
        notice.app_name = app_name;
        notice.app_icon = icon;
        notice.summary = summary;
        notice.body = body;
        const char *action;
        while (g_variant_iter_loop(actions, "&s", &action)) notice.actions.push_back(action);
        const char *key;
        GVariant *value;
        // g_variant_iter_loop releases value itself at each step, so there is no unref here;
        // leaving the loop early would need one. Hints of other types, such as a byte, are passed
        // over.
        while (g_variant_iter_loop(hints, "{&sv}", &key, &value))
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                notice.string_hints[key] = g_variant_get_string(value, nullptr);
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            // A replacement keeps the id it replaces and does not advance the counter: two new
            // notices get 1 and 2, one that replaces 1 gets 1 again, and the next new one gets 3.
            notice.id = notice.replaces_id ? notice.replaces_id : self->next_id_++;
        }
        // Answered before it counts as received, so a click played right after
        // reaches the program after the notice's id.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notice.id));
        // Returning the value only queues the reply; this blocks until it has been written out.
        g_dbus_connection_flush_sync(self->bus_, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            self->notices_.push_back(notice);
        }
        self->changed_.notify_all();
    } else if (g_str_equal(method, "CloseNotification")) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            // Any id is recorded, whether or not a notice with it was posted.
            self->closed_.push_back(id);
        }
        self->changed_.notify_all();
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Reason 3 says the notice was closed by a call; click and dismiss send 2, closed by the
        // person.
        self->emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
    }
}

std::vector<ReceivedNotice> NotificationStandIn::notices() {
    std::lock_guard<std::mutex> guard(lock_);
    return notices_;
}

std::vector<uint32_t> NotificationStandIn::closed_by_call() {
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

// Returns a copy of all notices so far, which may be more than count. They are never removed, so
// count is a running total: after two notices, wait for 3 to see the next.
std::optional<std::vector<ReceivedNotice>> NotificationStandIn::wait_for_notices(std::size_t count,
                                                                                 std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!changed_.wait_for(guard, timeout, [&] { return notices_.size() >= count; })) return std::nullopt;
    return notices_;
}

// Only CloseNotification calls count here, not dismiss. Ids stay in closed_, so a close that came
// before this call is found at once.
bool NotificationStandIn::wait_for_close(uint32_t id, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, timeout, [&] {
        for (auto c : closed_)
            if (c == id) return true;
        return false;
    });
}

// Takes over the floating parameters, so callers do not free them. The null destination broadcasts
// the signal to every listener.
void NotificationStandIn::emit(const char *signal, GVariant *parameters) {
    g_dbus_connection_emit_signal(bus_, nullptr, kPath, kInterface, signal, parameters, nullptr);
}

// The token goes first so that the program already holds it when the action arrives. "default" is
// the action key for a click on the notice itself, and the close follows as it would on a desktop.
void NotificationStandIn::click(uint32_t id, const std::string &token) {
    emit("ActivationToken", g_variant_new("(us)", id, token.c_str()));
    emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
}

void NotificationStandIn::dismiss(uint32_t id) { emit("NotificationClosed", g_variant_new("(uu)", id, 2u)); }

}  // namespace dovrel::testing
