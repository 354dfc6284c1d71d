/*
 * Passes the page's notices to the session's notification service and turns the service's signals
 * back into Handlers calls. The first show starts a chain of asynchronous calls, on_bus then
 * on_capabilities, and notices wait in waiting_ until it ends in Ready or Unavailable. From then
 * on send issues Notify, and the answer ties the page's id to the service's id in shown_. Signals
 * name only the service's id, so page_id maps it back. The async callbacks check for cancellation
 * before they use the object, which may be gone by then.
 */
#include "host/desktop_notices.h"

#include "app/identity.h"
#include "host/notice_text.h"

#include <cstdio>
#include <memory>

namespace dovrel::host {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr guint32 kReasonClosedByCall = 3;

bool cancelled(GError *error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

DesktopNotices::DesktopNotices(Handlers handlers)
    : handlers_(std::move(handlers)), cancellable_(g_cancellable_new()) {}

DesktopNotices::~DesktopNotices() {
    // Answers still on their way find the cancellable cancelled and leave us alone.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    // bus_ is null if no notice was ever shown or the bus was not reached. The subscription and
    // the watch hold a bare this, so both end before the object does.
    if (bus_) {
        if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
        if (watch_) g_bus_unwatch_name(watch_);
        g_object_unref(bus_);
    }
}

void DesktopNotices::show(unsigned long long id, const std::string &title, const std::string &body) {
    Pending notice{id, title, body};
    switch (state_) {
    case State::Unavailable: return;
    case State::Ready: send(notice); return;
    case State::Idle: connect(); [[fallthrough]];
    case State::Connecting: waiting_.push_back(std::move(notice)); return;
    }
}

void DesktopNotices::close(unsigned long long id) {
    // A notice is in one of three stages: still queued, so dropping it is enough; sent but without
    // a server id, so it is marked; or known to the service, so it is closed there.
    std::erase_if(waiting_, [id](const Pending &p) { return p.id == id; });
    auto found = shown_.find(id);
    if (found == shown_.end()) return;
    if (found->second.server_id == 0) {
        found->second.closed = true;  // closed once the service names it
        return;
    }
    close_on_server(found->second.server_id);
    shown_.erase(found);
}

void DesktopNotices::connect() {
    state_ = State::Connecting;
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_, on_bus, this);
}

void DesktopNotices::on_bus(GObject *, GAsyncResult *result, gpointer data) {
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_finish(result, &error);
    if (cancelled(error)) {
        g_error_free(error);
        return;
    }
    auto *self = static_cast<DesktopNotices *>(data);
    if (!bus) {
        std::fprintf(stderr, "dovrel-work: no desktop notices: %s\n", error ? error->message : "no session bus");
        g_clear_error(&error);
        // Unavailable is final: connect runs only from Idle, so later notices are dropped without
        // another try.
        self->state_ = State::Unavailable;
        self->waiting_.clear();
        return;
    }
    // Takes over the reference that g_bus_get_finish returned; the destructor gives it back.
    self->bus_ = bus;
    // Only the service's own signals count: anyone else on the bus could send
    // a "click". Its unique name is followed as it comes and goes.
    self->watch_ = g_bus_watch_name_on_connection(
        bus, kService, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection *, const char *, const char *owner, gpointer data) {
            static_cast<DesktopNotices *>(data)->owner_ = owner;
        },
        [](GDBusConnection *, const char *, gpointer data) { static_cast<DesktopNotices *>(data)->owner_.clear(); },
        self, nullptr);
    self->subscription_ = g_dbus_connection_signal_subscribe(bus, nullptr, kInterface, nullptr, kPath, nullptr,
                                                             G_DBUS_SIGNAL_FLAGS_NONE, on_signal, self, nullptr);
    // Notices wait for this answer because send needs body_markup_ to shape the body. The call
    // fails after 5000 ms.
    g_dbus_connection_call(bus, kService, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, 5000, self->cancellable_, on_capabilities, self);
}

void DesktopNotices::on_capabilities(GObject *source, GAsyncResult *result, gpointer data) {
    GError *error = nullptr;
    GVariant *answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (cancelled(error)) {
        g_error_free(error);
        return;
    }
    auto *self = static_cast<DesktopNotices *>(data);
    if (!answer) {
        std::fprintf(stderr, "dovrel-work: no desktop notices: %s\n", error ? error->message : "no service");
        g_clear_error(&error);
        self->state_ = State::Unavailable;
        self->waiting_.clear();
        return;
    }
    GVariantIter *caps = nullptr;
    const char *cap = nullptr;
    g_variant_get(answer, "(as)", &caps);
    while (g_variant_iter_loop(caps, "&s", &cap))
        if (g_str_equal(cap, "body-markup")) self->body_markup_ = true;
    g_variant_iter_free(caps);
    g_variant_unref(answer);
    self->state_ = State::Ready;
    std::vector<Pending> waiting;
    waiting.swap(self->waiting_);
    for (const auto &notice : waiting) self->send(notice);
}

void DesktopNotices::send(const Pending &notice) {
    const NoticeText text = notice_text(notice.title, notice.body, body_markup_);
    // Recorded before the call goes out, so that a close arriving ahead of the answer finds an
    // entry with server_id 0 to mark.
    shown_[notice.id] = Shown{};

    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions come in pairs of key and label; signal looks for the key "default" when the notice
    // is clicked.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(app::kApplicationId));
    // 0u asks for a new notice rather than the replacement of an old one, and -1 leaves the time
    // on screen to the service. g_variant_new uses up both builders.
    GVariant *args = g_variant_new("(susssasa{sv}i)", app::kProductName, 0u, app::kApplicationId,
                                   text.summary.c_str(), text.body.c_str(), &actions, &hints, -1);
    // The callback takes a single pointer, so the object and the page's id travel as a heap pair
    // that on_notified frees, even when cancelled.
    auto *call = new std::pair<DesktopNotices *, unsigned long long>(this, notice.id);
    g_dbus_connection_call(bus_, kService, kPath, kInterface, "Notify", args, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, 5000, cancellable_, on_notified, call);
}

void DesktopNotices::on_notified(GObject *source, GAsyncResult *result, gpointer data) {
    std::unique_ptr<std::pair<DesktopNotices *, unsigned long long>> call(
        static_cast<std::pair<DesktopNotices *, unsigned long long> *>(data));
    GError *error = nullptr;
    GVariant *answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (cancelled(error)) {
        g_error_free(error);
        return;
    }
    // Stays 0 when the call failed, which notified takes as not shown.
    guint32 server_id = 0;
    if (answer) {
        g_variant_get(answer, "(u)", &server_id);
        g_variant_unref(answer);
    } else {
        std::fprintf(stderr, "dovrel-work: a desktop notice was not shown: %s\n", error ? error->message : "?");
        g_clear_error(&error);
    }
    call->first->notified(call->second, server_id);
}

void DesktopNotices::notified(unsigned long long id, guint32 server_id) {
    auto found = shown_.find(id);
    if (found == shown_.end() || server_id == 0) {
        if (found != shown_.end()) shown_.erase(found);  // not shown at all
        return;
    }
    found->second.server_id = server_id;
    // The page closed the notice while Notify was under way; only now is there an id to close it
    // by.
    if (found->second.closed) {
        close_on_server(server_id);
        shown_.erase(found);
    }
}

void DesktopNotices::close_on_server(guint32 server_id) {
    if (!bus_) return;
    // No callback is given, so the outcome is ignored.
    g_dbus_connection_call(bus_, kService, kPath, kInterface, "CloseNotification", g_variant_new("(u)", server_id),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, cancellable_, nullptr, nullptr);
}

unsigned long long DesktopNotices::page_id(guint32 server_id) const {
    for (const auto &[id, shown] : shown_)
        if (shown.server_id == server_id) return id;
    return 0;
}

void DesktopNotices::on_signal(GDBusConnection *, const char *sender, const char *, const char *,
                               const char *signal, GVariant *parameters, gpointer data) {
    auto *self = static_cast<DesktopNotices *>(data);
    // While the service's unique name is unknown, every signal is dropped.
    if (self->owner_.empty() || g_strcmp0(sender, self->owner_.c_str()) != 0) return;
    self->signal(signal, parameters);
}

void DesktopNotices::signal(const char *name, GVariant *parameters) {
    guint32 server_id = 0;
    if (g_str_equal(name, "ActivationToken") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const char *token = nullptr;
        g_variant_get(parameters, "(u&s)", &server_id, &token);
        // The token comes ahead of the click and is kept for it. Signals may concern other
        // programs' notices, which have no page id here and are skipped.
        if (page_id(server_id)) tokens_[server_id] = token;
    } else if (g_str_equal(name, "ActionInvoked") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const char *action = nullptr;
        g_variant_get(parameters, "(u&s)", &server_id, &action);
        const unsigned long long id = page_id(server_id);
        if (!id || !g_str_equal(action, "default")) return;
        std::string token;
        if (auto t = tokens_.find(server_id); t != tokens_.end()) {
            token = t->second;
            tokens_.erase(t);
        }
        if (handlers_.clicked) handlers_.clicked(id, token);
    } else if (g_str_equal(name, "NotificationClosed") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &server_id, &reason);
        // Erased before the id check, so a token does not linger when the page has already closed
        // the notice.
        tokens_.erase(server_id);
        const unsigned long long id = page_id(server_id);
        if (!id) return;
        // The entry goes before the handler is called, so a close from inside it finds nothing and
        // sends no second request.
        shown_.erase(id);
        if (reason != kReasonClosedByCall && handlers_.dismissed) handlers_.dismissed(id);
    }
}

}  // namespace dovrel::host
