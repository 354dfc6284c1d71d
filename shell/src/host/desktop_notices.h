// The page's notices shown through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). The bus is reached
// only when the first notice comes, so start-up never waits for it; without
// a bus or a service, notices are dropped with one line on stderr.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dovrel::host {

class DesktopNotices {
public:
    struct Handlers {
        // The person clicked the notice; `activation_token` is the service's
        // token for focusing the window, empty when it sent none.
        std::function<void(unsigned long long id, const std::string &activation_token)> clicked;
        // The person dismissed it, or it ran out.
        std::function<void(unsigned long long id)> dismissed;
    };

    explicit DesktopNotices(Handlers handlers);
    ~DesktopNotices();
    DesktopNotices(const DesktopNotices &) = delete;
    DesktopNotices &operator=(const DesktopNotices &) = delete;

    // The page replaces a notice by closing it and showing the next, so a
    // tag needs nothing of ours.
    void show(unsigned long long id, const std::string &title, const std::string &body);
    // The page closed it.
    void close(unsigned long long id);

private:
    struct Pending {
        unsigned long long id;
        std::string title, body;
    };
    struct Shown {
        guint32 server_id = 0;  // 0 while the service has not answered
        bool closed = false;    // closed by the page before the service answered
    };

    void connect();
    static void on_bus(GObject *source, GAsyncResult *result, gpointer data);
    static void on_capabilities(GObject *source, GAsyncResult *result, gpointer data);
    static void on_notified(GObject *source, GAsyncResult *result, gpointer data);
    static void on_signal(GDBusConnection *, const char *, const char *, const char *, const char *signal,
                          GVariant *parameters, gpointer data);
    void send(const Pending &notice);
    void notified(unsigned long long id, guint32 server_id);
    void signal(const char *name, GVariant *parameters);
    unsigned long long page_id(guint32 server_id) const;
    void close_on_server(guint32 server_id);

    Handlers handlers_;
    GCancellable *cancellable_ = nullptr;
    GDBusConnection *bus_ = nullptr;
    enum class State { Idle, Connecting, Ready, Unavailable } state_ = State::Idle;
    bool body_markup_ = false;
    std::vector<Pending> waiting_;
    std::map<unsigned long long, Shown> shown_;
    std::map<guint32, std::string> tokens_;
    guint subscription_ = 0;
    guint watch_ = 0;
    std::string owner_;  // the service's unique name while it runs
};

}  // namespace dovrel::host
