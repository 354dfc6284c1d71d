// The web-view host: the one window "main", its browser view serving the
// embedded files, the host bridge and the window operations the page may
// call, window events, and run-on-main-thread through the engine's queue.
#pragma once

#include "host/bridge.h"
#include "host/desktop_notices.h"
#include "host/handed_over_press.h"
#include "host/json.h"
#include "host/window.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtk/gtk.h>

#include "dovrel_engine.h"

namespace dovrel::host {

class Host;

// Fallible construction: either a host or the reason there is none.
struct HostOrError {
    std::shared_ptr<Host> host;
    std::string error;
};

// Shared, so that work queued for the main thread can hold it weakly and
// find out whether it still exists.
class Host final : public Window, public std::enable_shared_from_this<Host> {
public:
    // Forces GTK onto X11, initialises GTK and the engine. Fails without a display.
    static HostOrError create();
    ~Host() override;

    Bridge &bridge() { return bridge_; }

    // Called once, on the main thread, as soon as the window exists natively.
    void on_ready(std::function<void()> ready);

    // Shows the window with the page and runs the main loop until it closes.
    void run();

    // Runs page script (body of an async function); for the test driver.
    void run_page_script(const std::string &body, std::function<void(const char *json, const char *error)> done);
    void on_page_loaded(std::function<void()> loaded);
    // Adds a document-start script to every page (before run()).
    void add_page_script(const char *source);

    // Window interface.
    std::optional<double> scale_factor() const override;
    bool is_maximized() const override;
    bool is_fullscreen() const override;
    std::optional<std::pair<int, int>> physical_size() const override;
    std::optional<unsigned long> x11_window() const override;
    void add_listener(std::function<void(Window &, WindowEvent)> listener) override;
    void run_on_main(std::function<void(Window &)> task) override;
    void hand_pointer_over() override;

    GtkWindow *gtk_window() const { return window_; }

private:
    Host();
    void build_window();
    void register_window_operations();
    void realized();
    void surface_changed(WindowEvent event);
    void emit_to_page(const char *event, const JsonValue &payload);
    void start_dragging(std::optional<double> from_x = {}, std::optional<double> from_y = {});
    bool start_resize_dragging(const std::string &edge);
    void toggle_maximize();
    void watch_user_input();
    void user_input();
    static gboolean on_user_input(GtkEventControllerLegacy *controller, GdkEvent *event, Host *self);

    static void on_realize(GtkWidget *widget, Host *self);
    static gboolean on_close_request(GtkWindow *window, Host *self);
    static void on_surface_layout(GdkSurface *surface, int width, int height, Host *self);
    static void on_scale_notify(GObject *object, GParamSpec *pspec, Host *self);
    static void on_state_notify(GObject *object, GParamSpec *pspec, Host *self);
    static void on_load(void *user, int event, const char *uri);
    static void on_new_window(void *user, const char *uri);
    static void on_bridge_message(void *user, const char *origin, const char *json, dovrel_engine_reply *reply);
    static void on_drag_message(void *user, const char *origin, const char *json, dovrel_engine_reply *reply);
    void allow_notices();
    void notice_clicked(unsigned long long id, const std::string &activation_token);

    Bridge bridge_;
    GtkWindow *window_ = nullptr;
    dovrel_engine_view *view_ = nullptr;
    GMainLoop *loop_ = nullptr;
    std::unique_ptr<HandedOverPress> handed_over_;
    std::unique_ptr<DesktopNotices> notices_;
    std::atomic<int> scale_{0};
    int last_width_ = -1, last_height_ = -1;
    bool last_maximized_ = false, last_fullscreen_ = false, last_focused_ = false;
    bool ready_done_ = false;
    int blink_timeout_s_ = 10;
    int blink_time_ms_ = 1200;
    bool caret_blinking_ = true;
    guint blink_timer_ = 0;
    std::vector<std::function<void()>> ready_;
    std::vector<std::function<void()>> loaded_;
    std::vector<std::function<void(Window &, WindowEvent)>> listeners_;
};

}  // namespace dovrel::host
