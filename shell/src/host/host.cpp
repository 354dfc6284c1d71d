/*
 * Owns one GTK window and the web view inside it, and carries traffic between the page, the
 * toolkit and the X server. create() prepares the environment, starts toolkit and engine, builds
 * window and view and registers the operations the page can call; run() then loads the page,
 * presents the window and blocks until the main loop quits. Requests from the page arrive on two
 * script channels, at on_bridge_message and on_drag_message. News of the window goes the other
 * way, from surface signals through surface_changed to the native listeners and then to the page
 * by emit_to_page. The scale_ and last_ fields remember what was last seen, so handlers can drop
 * signals that change nothing.
 */
#include "host/host.h"

#include "app/embedded_files.h"
#include "app/identity.h"
#include "app/startup_trace.h"
#include "app/window_config.h"
#include "chrome/directions.h"
#include "host/file_server.h"
#include "host/gobject_ptr.h"
#include "host/json.h"
#include "host/outside_links.h"
#include "host/page_scripts.h"

#include <dlfcn.h>
#include <gdk/x11/gdkx.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dovrel::host {

namespace {

// Takes back ownership of the closure that run_on_main allocated, so it is freed after its one
// run, even if it throws. Posting the same pointer twice would run freed memory.
void run_task(void *data) {
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()> *>(data));
    (*task)();
}

JsonValue size_json(int width, int height) {
    return JsonValue::object({{"width", JsonValue::integer(width)}, {"height", JsonValue::integer(height)}});
}

// The response points straight into the heap-held ServedFile, so the file has to outlive this
// call. The last argument is the deleter for it; after this hand-off nothing here may touch or
// free f.
void serve_embedded(void *, const char *path, dovrel_engine_response *response) {
    app::trace_startup("serving", path);
    // The decoded file goes to the engine as it is: one copy from the table, none after.
    auto *f = new ServedFile(serve(app::embedded_files(), path));
    dovrel_engine_response_set_owned(response, f->status, f->content_type.c_str(), f->body.data(), f->body.size(), f,
                                     [](void *owner) { delete static_cast<ServedFile *>(owner); });
}

// The base directory with the application id as its last component. GLib allocates the path, so it
// is copied into a string and released with g_free, not delete.
std::string profile_directory(const char *base) {
    char *p = g_build_filename(base, app::kApplicationId, nullptr);
    std::string s = p;
    g_free(p);
    return s;
}

// A monitor as the page sees it: physical pixels.
JsonValue monitor_json(GdkMonitor *m) {
    // GDK reports geometry in logical pixels, so position and size are both multiplied by the
    // scale: a 1920x1080 monitor at x 1920 with scale 2 is reported as 3840x2160 at x 3840. A
    // monitor without a connector name gets a null name.
    GdkRectangle g;
    gdk_monitor_get_geometry(m, &g);
    const int sc = gdk_monitor_get_scale_factor(m);
    const char *name = gdk_monitor_get_connector(m);
    return JsonValue::object({
        {"name", name ? JsonValue::text(name) : JsonValue::null()},
        {"position", JsonValue::object({{"x", JsonValue::integer(g.x * sc)}, {"y", JsonValue::integer(g.y * sc)}})},
        {"size", size_json(g.width * sc, g.height * sc)},
        {"scaleFactor", JsonValue::integer(sc)},
    });
}

// West has no case of its own and comes out of the default, which also catches any value outside
// the enumeration. A direction added to chrome::Direction would therefore resize from the west
// edge until it gets a case here.
GdkSurfaceEdge surface_edge(chrome::Direction d) {
    switch (d) {
    case chrome::Direction::NorthWest: return GDK_SURFACE_EDGE_NORTH_WEST;
    case chrome::Direction::North: return GDK_SURFACE_EDGE_NORTH;
    case chrome::Direction::NorthEast: return GDK_SURFACE_EDGE_NORTH_EAST;
    case chrome::Direction::East: return GDK_SURFACE_EDGE_EAST;
    case chrome::Direction::SouthEast: return GDK_SURFACE_EDGE_SOUTH_EAST;
    case chrome::Direction::South: return GDK_SURFACE_EDGE_SOUTH;
    case chrome::Direction::SouthWest: return GDK_SURFACE_EDGE_SOUTH_WEST;
    default: return GDK_SURFACE_EDGE_WEST;
    }
}

}  // namespace

// Only gives the bridge its origin. Window and view are made afterwards by create(), which can
// hand back an error text where a constructor could not.
Host::Host() : bridge_(app::kPageOrigin) {}

namespace {

// The engine's sandbox leaves one folder per web process of ours under
// <cache>/.flatpak, named webkit-<our pid>-<n>, holding bwrapinfo.json.
// Nobody reads them after we are gone.
void remove_sandbox_leftovers() {
    char *base = g_build_filename(g_get_user_cache_dir(), ".flatpak", nullptr);
    // The closing dash keeps other processes' folders out: for pid 123 the prefix is
    // "webkit-123-", which does not match "webkit-1234-1".
    const std::string prefix = "webkit-" + std::to_string(getpid()) + "-";
    // A missing base directory gives a null handle, and the loop is skipped.
    if (GDir *dir = g_dir_open(base, 0, nullptr)) {
        while (const char *name = g_dir_read_name(dir)) {
            if (!g_str_has_prefix(name, prefix.c_str())) continue;
            char *folder = g_build_filename(base, name, nullptr);
            char *info = g_build_filename(folder, "bwrapinfo.json", nullptr);
            // The file has to go first, since g_rmdir removes only an empty directory. A folder
            // that holds anything besides bwrapinfo.json is left where it is.
            g_remove(info);
            g_rmdir(folder);
            g_free(info);
            g_free(folder);
        }
        g_dir_close(dir);
    }
    g_rmdir(base);  // only if nothing else is in it
    g_free(base);
}

}  // namespace

// Also runs for a host that create() gave up on, so view_ may be null. The order matters:
// handed_over_ detaches from a controller that belongs to the window, so it goes while the window
// still exists, and the view goes before notices_, because the callbacks given to the view in
// allow_notices dereference notices_.
Host::~Host() {
    // Nothing of the window's may call back into a host that is going.
    if (blink_timer_) g_source_remove(blink_timer_);
    handed_over_.reset();
    if (window_) {
        // There is a surface only if the window was realized, and realized() is what connected
        // handlers to it. They are matched by their data pointer, this, so a handler connected
        // with other data is not removed here.
        if (GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_)))
            g_signal_handlers_disconnect_by_data(surface, this);
        g_signal_handlers_disconnect_by_data(window_, this);
    }
    if (view_) dovrel_engine_view_destroy(view_);
    notices_.reset();
    if (window_) gtk_window_destroy(window_);
    if (loop_) g_main_loop_unref(loop_);
    remove_sandbox_leftovers();
}

// Returns either a host with an empty error or a null host with the reason. The environment
// variables and the allowed backends must be set before gtk_init_check, which opens the display
// and picks the backend.
HostOrError Host::create() {
    // Always X11: the window chrome speaks to the X server directly, and on
    // Wayland desktops we run under the compatibility server.
    g_setenv("GDK_BACKEND", "x11", TRUE);
    gdk_set_allowed_backends("x11");
    // One web view that the engine paints in software needs no GL: the cairo
    // renderer starts faster and saves about 100 MB. A user's choice stands.
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    g_set_prgname(app::kWindowClass);
    g_set_application_name(app::kProductName);
    if (!gtk_init_check()) return {nullptr, "cannot open an X11 display (is DISPLAY set?)"};
    app::trace_startup("toolkit ready");
    if (!dovrel_engine_initialize()) return {nullptr, "the browser engine did not start"};
    app::trace_startup("engine ready");

    // The host has to be owned by a shared_ptr from the start: run_on_main uses weak_from_this,
    // which yields an empty pointer for an object no shared_ptr owns, and every posted task would
    // then be dropped.
    std::shared_ptr<Host> host(new Host());
    host->loop_ = g_main_loop_new(nullptr, FALSE);
    host->build_window();
    // build_window reports failure only by leaving view_ null. Returning here drops the last
    // reference, and the destructor takes down the window that was already built.
    if (!host->view_) return {nullptr, "the browser view could not be created"};
    app::trace_startup("view created");
    host->register_window_operations();
    return {std::move(host), {}};
}

// Builds the window first and the view into it. The signal handlers are connected before run()
// presents the window, because presenting realizes it and on_realize would otherwise miss the
// moment.
void Host::build_window() {
    const app::WindowConfig &c = app::kMainWindow;
    window_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(window_, c.title);
    // The icon the package installs under the application id.
    gtk_window_set_icon_name(window_, app::kApplicationId);
    gtk_window_set_default_size(window_, c.width, c.height);
    gtk_widget_set_size_request(GTK_WIDGET(window_), c.min_width, c.min_height);
    gtk_window_set_decorated(window_, c.decorations);
    gtk_window_set_resizable(window_, c.resizable);
    // The window's own background must be cleared for the page's transparency to show through. The
    // provider applies to the whole display, so the rule is tied to a class that only this window
    // is given; the display keeps its own reference, and ours is dropped.
    if (c.transparent) {
        GtkCssProvider *css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "window.dovrel-main { background: none; box-shadow: none; }", -1);
        gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
        gtk_widget_add_css_class(GTK_WIDGET(window_), "dovrel-main");
    }
    handed_over_ = std::make_unique<HandedOverPress>(window_);
    g_signal_connect(window_, "realize", G_CALLBACK(on_realize), this);
    g_signal_connect(window_, "map", G_CALLBACK(+[](GtkWidget *) { app::trace_startup("window mapped"); }), nullptr);
    watch_user_input();
    g_signal_connect(window_, "close-request", G_CALLBACK(on_close_request), this);

    const std::string data = profile_directory(g_get_user_data_dir());
    const std::string cache = profile_directory(g_get_user_cache_dir());
    // Value-initialised, so options not set below are zero. The directory options point into the
    // local strings data and cache, which therefore have to stay alive across the create call.
    dovrel_engine_view_options options{};
    options.scheme = app::kPageScheme;
    options.serve = serve_embedded;
    options.new_window = on_new_window;
    options.load_changed = on_load;
    options.user = this;
    options.data_directory = data.c_str();
    options.cache_directory = cache.c_str();
    options.transparent = c.transparent;
    options.hardware_acceleration = 0;
    view_ = dovrel_engine_view_create(window_, &options);
    if (!view_) return;

    const std::string own_pages = std::string(app::kPageOrigin) + "/*";
    const char *allow[] = {own_pages.c_str(), nullptr};
    // Both channels are in kHostWorld, and so are the relay and drag scripts added below. The
    // bridge script itself is added without a world name, apart from them.
    dovrel_engine_view_add_channel(view_, kBridgeChannel, kHostWorld, on_bridge_message, this);
    dovrel_engine_view_add_channel(view_, kDragChannel, kHostWorld, on_drag_message, this);
    dovrel_engine_view_add_script(view_, kBridgeScript, allow, nullptr);
    dovrel_engine_view_add_script(view_, kBridgeRelayScript, allow, kHostWorld);
    dovrel_engine_view_add_script(view_, kDragRegionScript, nullptr, kHostWorld);
    allow_notices();
}

// The app's own pages may show notices; they go to the desktop's notification
// service, and a click brings the window forward before the page hears of it.
void Host::allow_notices() {
    // The engine's notice id is passed through unchanged in both directions, so a click or
    // dismissal on the desktop can be reported to the engine for the right notice. notices_ has to
    // exist before the view is given the callbacks below, which use it without a check.
    notices_ = std::make_unique<DesktopNotices>(DesktopNotices::Handlers{
        [this](unsigned long long id, const std::string &token) { notice_clicked(id, token); },
        [this](unsigned long long id) { dovrel_engine_notice_dismissed(view_, id); },
    });
    dovrel_engine_view_allow_notices(
        view_, app::kPageOrigin,
        [](void *user, unsigned long long id, const char *title, const char *body, const char *) {
            static_cast<Host *>(user)->notices_->show(id, title, body);
        },
        [](void *user, unsigned long long id) { static_cast<Host *>(user)->notices_->close(id); }, this);
}

void Host::notice_clicked(unsigned long long id, const std::string &activation_token) {
    // The service's token carries the time of the click, which lets the
    // window manager give us focus.
    if (!activation_token.empty()) gtk_window_set_startup_id(window_, activation_token.c_str());
    gtk_window_present(window_);
    dovrel_engine_notice_clicked(view_, id);
}

// A blinking caret repaints the page twice a second for as long as a text
// field has focus. GTK's own widgets stop blinking after a while without
// input (gtk-cursor-blink-timeout); the engine does not, so we do it for it:
// blink while the user is busy, hold the caret once they leave it. (Held in
// whichever phase it was in; the next key or click brings it back.)
void Host::watch_user_input() {
    GtkSettings *settings = gtk_settings_get_default();
    gboolean blink = TRUE;
    // blink_time_ms_ has to be read here, before the timer in user_input overwrites that same
    // setting. It is the only record of the desktop's own period, and the next input restores it.
    g_object_get(settings, "gtk-cursor-blink", &blink, "gtk-cursor-blink-timeout", &blink_timeout_s_,
                 "gtk-cursor-blink-time", &blink_time_ms_, nullptr);
    if (!blink || blink_timeout_s_ <= 0) return;  // the desktop already holds it still
    GtkEventController *input = gtk_event_controller_legacy_new();
    // In the capture phase the window sees events before the widgets inside it do, so input that
    // the web view consumes is still counted.
    gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
    g_signal_connect(input, "event", G_CALLBACK(on_user_input), this);
    gtk_widget_add_controller(GTK_WIDGET(window_), input);
    // Starts the countdown at once, so the caret also comes to rest in a window that nobody has
    // touched.
    user_input();
}

// Only the start of an action counts as input. Pointer motion and releases are ignored, so resting
// a hand on the mouse does not keep the caret blinking.
gboolean Host::on_user_input(GtkEventControllerLegacy *, GdkEvent *event, Host *self) {
    switch (gdk_event_get_event_type(event)) {
    case GDK_KEY_PRESS:
    case GDK_BUTTON_PRESS:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN: self->user_input(); break;
    default: break;
    }
    return FALSE;  // never consumes
}

void Host::user_input() {
    GtkSettings *settings = gtk_settings_get_default();
    // The flag keeps the setting from being written on every key press; it is restored only on the
    // first input after the timer has held the caret.
    if (!caret_blinking_) {
        g_object_set(settings, "gtk-cursor-blink-time", blink_time_ms_, nullptr);
        caret_blinking_ = true;
    }
    // Each input replaces the running timer, so the timeout counts from the last one: with a
    // timeout of 10 seconds and keys at 0 and 4 seconds, the caret is held at about 14.
    if (blink_timer_) g_source_remove(blink_timer_);
    blink_timer_ = g_timeout_add_seconds(static_cast<guint>(blink_timeout_s_), [](gpointer data) -> gboolean {
        auto *self = static_cast<Host *>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id must be forgotten. Otherwise the
        // next input, or the destructor, would try to remove a source that no longer exists.
        self->blink_timer_ = 0;
        self->caret_blinking_ = false;
        // Switching blinking off leaves the engine's caret animation running
        // flat out; a blink period of days holds the caret still instead.
        g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-time", G_MAXINT, nullptr);
        return G_SOURCE_REMOVE;
    }, this);
}

// These functions run once, in the order added, when the window is first realized. One that is
// registered after that point is not called.
void Host::on_ready(std::function<void()> ready) { ready_.push_back(std::move(ready)); }
void Host::add_page_script(const char *source) { dovrel_engine_view_add_script(view_, source, nullptr, nullptr); }
// Unlike the ready functions, these run again each time a load finishes, so a reload calls them
// once more.
void Host::on_page_loaded(std::function<void()> loaded) { loaded_.push_back(std::move(loaded)); }

// Blocks until something quits the loop: one of the signals below, the window's close request or
// the page's window_close.
void Host::run() {
    // A session ending (or a test) asks politely; close as if the user had.
    auto quit = +[](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop *>(loop));
        // Keeps the handler installed, so a repeated signal is handled in the same way. GLib
        // dispatches it from the main loop and not inside the signal handler proper, so calling
        // GLib functions here is allowed.
        return G_SOURCE_CONTINUE;
    };
    g_unix_signal_add(SIGTERM, quit, loop_);
    g_unix_signal_add(SIGINT, quit, loop_);
    g_unix_signal_add(SIGHUP, quit, loop_);
    dovrel_engine_view_load(view_, app::kPageUri);
    app::trace_startup("page requested");
    gtk_window_present(window_);
    app::trace_startup("window presented");
    g_main_loop_run(loop_);
}

void Host::on_realize(GtkWidget *, Host *self) { self->realized(); }

// The surface exists only from this point on, which is why its handlers are connected here and not
// in build_window. The scale is stored first, so the ready functions can already ask for physical
// sizes.
void Host::realized() {
    app::trace_startup("window realized");
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    scale_.store(gdk_surface_get_scale_factor(surface));
    // Docks match a window to its desktop entry by this (named like the entry)
    // or by the window class (the entry's StartupWMClass).
    if (GDK_IS_X11_SURFACE(surface))
        gdk_x11_surface_set_utf8_property(surface, "_GTK_APPLICATION_ID", app::kApplicationId);
    g_signal_connect(surface, "layout", G_CALLBACK(on_surface_layout), this);
    g_signal_connect(surface, "notify::scale-factor", G_CALLBACK(on_scale_notify), this);
    g_signal_connect(surface, "notify::state", G_CALLBACK(on_state_notify), this);
    // A window that is unrealized and realized again has a new surface, which needs the property
    // and handlers above. The ready functions must not run a second time.
    if (ready_done_) return;
    ready_done_ = true;
    for (auto &r : ready_) r();
}

gboolean Host::on_close_request(GtkWindow *, Host *self) {
    g_main_loop_quit(self->loop_);
    // TRUE also stops GTK's default handler, which would destroy the window while window_ still
    // points to it; the destructor does that later.
    return TRUE;  // the process ends with the loop; nothing to tear down first
}

// A layout can come without a new size, so an unchanged width and height end here. The comparison
// is in logical pixels; a change of scale is reported by on_scale_notify.
void Host::on_surface_layout(GdkSurface *, int width, int height, Host *self) {
    if (width == self->last_width_ && height == self->last_height_) return;
    self->last_width_ = width;
    self->last_height_ = height;
    self->surface_changed(WindowEvent::Resized);
}

void Host::on_scale_notify(GObject *object, GParamSpec *, Host *self) {
    // Stored before the event goes out, because the listeners and the message to the page read
    // scale_.
    self->scale_.store(gdk_surface_get_scale_factor(GDK_SURFACE(object)));
    self->surface_changed(WindowEvent::ScaleChanged);
}

// One notification can carry several changes, or only bits that are not followed here. Maximized
// and fullscreen share one event and focus has its own, so entering fullscreen and gaining focus
// together sends two. The last_ fields are updated first, since surface_changed reads
// last_focused_.
void Host::on_state_notify(GObject *object, GParamSpec *, Host *self) {
    GdkToplevelState state = gdk_toplevel_get_state(GDK_TOPLEVEL(object));
    bool maximized = state & GDK_TOPLEVEL_STATE_MAXIMIZED;
    bool fullscreen = state & GDK_TOPLEVEL_STATE_FULLSCREEN;
    bool focused = state & GDK_TOPLEVEL_STATE_FOCUSED;
    if (maximized != self->last_maximized_ || fullscreen != self->last_fullscreen_) {
        self->last_maximized_ = maximized;
        self->last_fullscreen_ = fullscreen;
        self->surface_changed(WindowEvent::StateChanged);
    }
    if (focused != self->last_focused_) {
        self->last_focused_ = focused;
        self->surface_changed(WindowEvent::Focus);
    }
}

// Native listeners hear of a change before the page does. A resize and a change of state both
// reach the page as "resize" with the physical size, and nothing is sent while that size is
// unknown; Moved is not passed on to the page.
void Host::surface_changed(WindowEvent event) {
    for (auto &l : listeners_) l(*this, event);
    switch (event) {
    case WindowEvent::Resized:
    case WindowEvent::StateChanged: {
        auto size = physical_size();
        if (size) emit_to_page("resize", size_json(size->first, size->second));
        break;
    }
    case WindowEvent::ScaleChanged:
        emit_to_page("scale-change", JsonValue::object({{"scaleFactor", JsonValue::integer(scale_.load())}}));
        break;
    case WindowEvent::Focus:
        emit_to_page("focus", JsonValue::object({{"focused", JsonValue::boolean(last_focused_)}}));
        break;
    case WindowEvent::Moved: break;
    }
}

// Builds a function body such as: const h = window.<global>; if (h) h.__emit("focus",
// {"focused":true}); return null; where the global's name is kBridgeGlobal. A page without that
// object drops the event silently, and nothing is queued for it.
void Host::emit_to_page(const char *event, const JsonValue &payload) {
    // JSON text is a script expression, so the event and payload go in as such.
    std::string body = std::string("const h = window.") + kBridgeGlobal + "; if (h) h.__emit(" +
                       JsonValue::text(event).serialize() + ", " + payload.serialize() + "); return null;";
    dovrel_engine_view_run_script(view_, body.c_str(), nullptr, nullptr);
}

// done is moved to the heap because the result arrives after this function has returned. The
// callback takes it back and frees it, which relies on being called exactly once. An empty done
// would throw when the result comes.
void Host::run_page_script(const std::string &body,
                           std::function<void(const char *json, const char *error)> done) {
    auto *cb = new std::function<void(const char *, const char *)>(std::move(done));
    dovrel_engine_view_run_script(
        view_, body.c_str(),
        [](void *user, const char *json, const char *error) {
            std::unique_ptr<std::function<void(const char *, const char *)>> f(
                static_cast<std::function<void(const char *, const char *)> *>(user));
            (*f)(json, error);
        },
        cb);
}

void Host::on_load(void *user, int event, const char *) {
    auto *self = static_cast<Host *>(user);
    if (event == DOVREL_ENGINE_LOAD_COMMITTED) app::trace_startup("page committed");
    if (event != DOVREL_ENGINE_LOAD_FINISHED) return;
    app::trace_startup("page loaded");
    for (auto &l : self->loaded_) l();
}

// An address that opens_outside rejects is dropped without a message. If the desktop cannot launch
// a handler, that is only logged; the page is not told.
void Host::on_new_window(void *, const char *uri) {
    // Outside addresses go to the desktop's default handler; nothing else
    // opens, and never a second window of ours.
    if (!opens_outside(uri)) return;
    GError *error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
        std::fprintf(stderr, "dovrel-work: cannot hand the address to the desktop: %s\n",
                     error ? error->message : "unknown error");
        g_clear_error(&error);
    }
}

// The reply handle is captured by the callback, so the page gets its answer when the bridge calls
// back: a result if ok is true, otherwise a failure with the same text as its reason.
void Host::on_bridge_message(void *user, const char *origin, const char *json, dovrel_engine_reply *reply) {
    auto *self = static_cast<Host *>(user);
    self->bridge_.handle(origin, json, [reply](bool ok, const std::string &text) {
        if (ok) dovrel_engine_reply_send(reply, text.c_str());
        else dovrel_engine_reply_fail(reply, text.c_str());
    });
}

// The message is plain text. "move 120 8" starts a drag from that point; "move 120" yields one
// number instead of two and does nothing, like any unknown text. The reply is sent in each case,
// so the page is not left waiting.
void Host::on_drag_message(void *user, const char *, const char *json, dovrel_engine_reply *reply) {
    auto *self = static_cast<Host *>(user);
    std::string_view action = json;
    double x = 0, y = 0;
    if (std::sscanf(json, "move %lf %lf", &x, &y) == 2) self->start_dragging(x, y);
    else if (action == "toggle-maximize") self->toggle_maximize();
    dovrel_engine_reply_send(reply, "null");
}

// Called with the press point by the drag channel, and without one by window_start_dragging, which
// then uses the pointer's present position. The finite check is needed because sscanf also accepts
// "nan" and "inf" as numbers.
void Host::start_dragging(std::optional<double> from_x, std::optional<double> from_y) {
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (!surface) return;
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_surface_get_display(surface)));
    double x = 0, y = 0;
    GdkModifierType buttons{};
    gdk_surface_get_device_position(surface, pointer, &x, &y, &buttons);
    // Once the button is up a window manager would make the window follow the pointer until the
    // next click.
    if (!(buttons & GDK_BUTTON1_MASK)) return;
    // From the press point when the page gives it, so the window keeps it under the pointer.
    if (from_x && from_y && std::isfinite(*from_x) && std::isfinite(*from_y)) {
        x = *from_x;
        y = *from_y;
    }
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pointer, 1, x, y, GDK_CURRENT_TIME);
    // Reached only once the move has begun, so the watch for the lost release is not started for a
    // drag that was refused above.
    handed_over_->handed_over();
}

// False means only that the edge name is unknown. With no surface yet, or with the button already
// up, the result is true although no resize begins.
bool Host::start_resize_dragging(const std::string &edge) {
    auto direction = chrome::edge_named(edge);
    if (!direction) return false;
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (!surface) return true;
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_surface_get_display(surface)));
    double x = 0, y = 0;
    GdkModifierType buttons{};
    gdk_surface_get_device_position(surface, pointer, &x, &y, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) return true;  // as for moves
    gdk_toplevel_begin_resize(GDK_TOPLEVEL(surface), surface_edge(*direction), pointer, 1, x, y, GDK_CURRENT_TIME);
    handed_over_->handed_over();
    return true;
}

// Both calls are requests to the window manager. The page learns the outcome later, through
// on_state_notify.
void Host::toggle_maximize() {
    if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
    else gtk_window_maximize(window_);
}

// Fills the bridge with the operations the page can call by name. query wraps a function that
// returns a value; action wraps one that returns nothing and answers "null". The closures hold
// this as a plain pointer, which works because bridge_ is a member and goes with the host.
void Host::register_window_operations() {
    auto query = [this](std::string name, std::function<JsonValue()> answer) {
        bridge_.add({std::move(name), {}, RunOn::Main, [answer](const Args &) { return answer().serialize(); }});
    };
    auto action = [this](std::string name, std::function<void()> act) {
        bridge_.add({std::move(name), {}, RunOn::Main, [act](const Args &) {
                         act();
                         return std::string("null");
                     }});
    };
    // False while the window has no surface, so a query made that early gets an answer instead of
    // reading through a null pointer.
    auto state = [this](GdkToplevelState bit) {
        GdkSurface *s = gtk_native_get_surface(GTK_NATIVE(window_));
        return s && (gdk_toplevel_get_state(GDK_TOPLEVEL(s)) & bit);
    };

    // Quitting only marks the loop as finished, so this handler still returns its "null" before
    // run() does.
    action("window_close", [this] { g_main_loop_quit(loop_); });
    action("window_minimize", [this] { gtk_window_minimize(window_); });
    action("window_toggle_maximize", [this] { toggle_maximize(); });
    action("window_maximize", [this] { gtk_window_maximize(window_); });
    action("window_unmaximize", [this] { gtk_window_unmaximize(window_); });
    action("window_start_dragging", [this] { start_dragging(); });
    bridge_.add({"window_start_resize_dragging", {{"edge", ArgType::Text}}, RunOn::Main,
                 [this](const Args &args) {
                     // A wrong edge name is logged for the developer, but the call still succeeds
                     // from the page's point of view.
                     if (!start_resize_dragging(args.text("edge")))
                         std::fprintf(stderr, "dovrel-work: cannot resize the window from an edge called %s\n",
                                      args.text("edge").c_str());
                     return std::string("null");
                 }});
    action("webview_toggle_devtools", [this] { dovrel_engine_view_toggle_devtools(view_); });

    using B = JsonValue;
    query("window_title", [this] { return B::text(gtk_window_get_title(window_) ? gtk_window_get_title(window_) : ""); });
    query("window_label", [] { return B::text(app::kMainWindow.label); });
    query("window_is_maximized", [this] { return B::boolean(gtk_window_is_maximized(window_)); });
    query("window_is_fullscreen", [this] { return B::boolean(gtk_window_is_fullscreen(window_)); });
    // Captures by value because state is a local of this function; a reference to it would dangle
    // as soon as registration ends.
    query("window_is_minimized", [=] { return B::boolean(state(GDK_TOPLEVEL_STATE_MINIMIZED)); });
    query("window_is_focused", [this] { return B::boolean(gtk_window_is_active(window_)); });
    query("window_is_decorated", [this] { return B::boolean(gtk_window_get_decorated(window_)); });
    query("window_is_visible", [this] { return B::boolean(gtk_widget_get_visible(GTK_WIDGET(window_))); });
    query("window_is_resizable", [this] { return B::boolean(gtk_window_get_resizable(window_)); });
    query("window_is_maximizable", [this] { return B::boolean(gtk_window_get_resizable(window_)); });
    query("window_is_minimizable", [] { return B::boolean(true); });
    query("window_is_closable", [] { return B::boolean(true); });
    // Falls back to 1 while no positive scale is known, whereas scale_factor() reports the same
    // situation as no value.
    query("window_scale_factor", [this] { return B::integer(scale_.load() > 0 ? scale_.load() : 1); });
    query("window_inner_size", [this] {
        auto s = physical_size();
        return s ? size_json(s->first, s->second) : B::null();
    });
    query("window_outer_size", [this] {
        auto s = physical_size();
        return s ? size_json(s->first, s->second) : B::null();
    });
    query("window_theme", [] {
        GtkSettings *settings = gtk_settings_get_default();
        gboolean dark = FALSE;
        char *theme = nullptr;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme, nullptr);
        // Matches words within the theme name by their beginning and ignoring case, so
        // "Adwaita-dark" counts as dark even when the preference flag is off. g_object_get returns
        // a copy of the name, which has to be freed.
        if (theme && g_str_match_string("dark", theme, TRUE)) dark = TRUE;
        g_free(theme);
        return B::text(dark ? "dark" : "light");
    });
    query("window_list", [] { return B::array({B::text(app::kMainWindow.label)}); });
    query("webview_list", [] {
        return B::array({B::object({{"label", B::text(app::kMainWindow.label)}, {"window", B::text(app::kMainWindow.label)}})});
    });
    query("available_monitors", [this] {
        GListModel *monitors = gdk_display_get_monitors(gtk_widget_get_display(GTK_WIDGET(window_)));
        std::vector<JsonValue> out;
        for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
            // g_list_model_get_item returns a new reference, so it goes into an owning pointer.
            // The monitors in the two queries below are borrowed from the display and must not be
            // released.
            GObjectPtr<GdkMonitor> m(GDK_MONITOR(g_list_model_get_item(monitors, i)));
            out.push_back(monitor_json(m.get()));
        }
        return B::array(out);
    });
    query("current_monitor", [this] {
        GdkSurface *s = gtk_native_get_surface(GTK_NATIVE(window_));
        GdkMonitor *m = s ? gdk_display_get_monitor_at_surface(gdk_surface_get_display(s), s) : nullptr;
        return m ? monitor_json(m) : B::null();
    });
    query("primary_monitor", [this] {
        GdkDisplay *d = gtk_widget_get_display(GTK_WIDGET(window_));
        GdkMonitor *m = GDK_IS_X11_DISPLAY(d) ? gdk_x11_display_get_primary_monitor(d) : nullptr;
        return m ? monitor_json(m) : B::null();
    });
    bridge_.add({"monitor_from_point", {{"x", ArgType::Number}, {"y", ArgType::Number}}, RunOn::Main,
                 [this](const Args &a) {
                     GListModel *monitors = gdk_display_get_monitors(gtk_widget_get_display(GTK_WIDGET(window_)));
                     for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
                         GObjectPtr<GdkMonitor> m(GDK_MONITOR(g_list_model_get_item(monitors, i)));
                         GdkRectangle g;
                         gdk_monitor_get_geometry(m.get(), &g);
                         const int sc = gdk_monitor_get_scale_factor(m.get());
                         const double x = a.number("x"), y = a.number("y");
                         // The point is in physical pixels. The far edges are excluded, so
                         // neighbours do not both claim a point: with a monitor 1920 wide at x 0
                         // and scale 1, x 1919 is inside and 1920 belongs to the one on its right.
                         // Where monitors overlap, as when mirrored, the first in the list wins.
                         if (x >= g.x * sc && x < (g.x + g.width) * sc && y >= g.y * sc && y < (g.y + g.height) * sc)
                             return monitor_json(m.get()).serialize();
                     }
                     return std::string("null");
                 }});
    query("app_supports_multiple_windows", [] { return B::boolean(false); });
    query("app_name", [] { return B::text(app::kProductName); });
    query("app_version", [] { return B::text(app::kVersion); });
    query("app_identifier", [] { return B::text(app::kApplicationId); });
}

// Reads scale_ once, so the value that is checked is the value returned even if another thread
// stores a new one in between.
std::optional<double> Host::scale_factor() const {
    int s = scale_.load();
    if (s <= 0) return std::nullopt;
    return static_cast<double>(s);
}

bool Host::is_maximized() const { return gtk_window_is_maximized(window_); }
bool Host::is_fullscreen() const { return gtk_window_is_fullscreen(window_); }

// GDK's size is logical: 1000x700 at scale 2 gives 2000x1400. There is no value until the window
// has a surface and the scale has been stored.
std::optional<std::pair<int, int>> Host::physical_size() const {
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    int scale = scale_.load();
    if (!surface || scale <= 0) return std::nullopt;
    return std::pair{gdk_surface_get_width(surface) * scale, gdk_surface_get_height(surface) * scale};
}

std::optional<unsigned long> Host::x11_window() const {
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return std::nullopt;
    return gdk_x11_surface_get_xid(surface);
}

void Host::add_listener(std::function<void(Window &, WindowEvent)> listener) {
    listeners_.push_back(std::move(listener));
}

void Host::hand_pointer_over() {
    // The press that started a drag left the toolkit's own connection holding the pointer (an input
    // extension grab); a window manager cannot take the pointer for the move while that lasts. The
    // toolkit has the extension library loaded already; nothing new is linked or loaded here.
    GdkDisplay *display = gtk_widget_get_display(GTK_WIDGET(window_));
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (!pointer) return;
    using UngrabDevice = int (*)(Display *, int, Time);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, and null
    // otherwise. Being static, the lookup happens once, and a failed one is not tried again.
    static void *const input = dlopen("libXi.so.6", RTLD_LAZY | RTLD_NOLOAD);
    static const auto ungrab = input ? reinterpret_cast<UngrabDevice>(dlsym(input, "XIUngrabDevice")) : nullptr;
    if (ungrab) {
        ungrab(gdk_x11_display_get_xdisplay(display), gdk_x11_device_get_id(pointer), CurrentTime);
        // Xlib buffers requests. Without the flush the release of the grab could still be waiting
        // here when the window manager, a separate client, tries to take the pointer.
        gdk_display_flush(display);
    }
    // The watch starts even if the ungrab function was not found, since the release can be lost
    // either way.
    handed_over_->handed_over();
}

void Host::run_on_main(std::function<void(Window &)> task) {
    // Holds the host weakly: a task that comes after the host is gone is dropped.
    std::function<void()> guarded = [host = weak_from_this(), task = std::move(task)] {
        // The locked pointer also keeps the host alive until the task has returned.
        if (auto self = host.lock()) task(*self);
    };
    dovrel_engine_post_task(run_task, new std::function<void()>(std::move(guarded)));
}

}  // namespace dovrel::host
