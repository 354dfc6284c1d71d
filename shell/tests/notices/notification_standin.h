// A stand-in for the desktop's notification service: owns
// org.freedesktop.Notifications on the session bus (a private one, from
// dbus-run-session), records what it is asked and can play the person's
// clicks and dismissals. Runs its own main loop on a thread of its own.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dovrel::testing {

struct ReceivedNotice {
    uint32_t id = 0;
    uint32_t replaces_id = 0;
    std::string app_name, app_icon, summary, body;
    std::vector<std::string> actions;
    std::map<std::string, std::string> string_hints;
};

class NotificationStandIn {
public:
    NotificationStandIn();
    ~NotificationStandIn();

    // True once the name is owned; false (with why) when there is no bus.
    bool ready(std::string &why);

    std::vector<ReceivedNotice> notices();
    std::vector<uint32_t> closed_by_call();
    // Waits until at least `count` notices arrived; all of them, or nullopt.
    std::optional<std::vector<ReceivedNotice>> wait_for_notices(std::size_t count, std::chrono::milliseconds timeout);
    bool wait_for_close(uint32_t id, std::chrono::milliseconds timeout);

    // The person clicks the notice (with an activation token first, as newer
    // services send), or dismisses it.
    void click(uint32_t id, const std::string &token);
    void dismiss(uint32_t id);

private:
    void run();
    void emit(const char *signal, GVariant *parameters);
    static void on_method(GDBusConnection *, const char *, const char *, const char *, const char *method,
                          GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data);

    std::thread thread_;
    GMainContext *context_ = nullptr;
    GMainLoop *loop_ = nullptr;
    GDBusConnection *bus_ = nullptr;
    std::mutex lock_;
    std::condition_variable changed_;
    enum class State { Starting, Owned, Failed } state_ = State::Starting;
    std::string why_;
    std::vector<ReceivedNotice> notices_;
    std::vector<uint32_t> closed_;
    uint32_t next_id_ = 1;
};

}  // namespace dovrel::testing
