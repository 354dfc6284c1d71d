/*
 * Carries out the page's window commands by sending requests to the X server and the window
 * manager over a separate X11 connection. The set-up step opens that connection, finds the
 * top-level window and publishes both as one link; until then a drag prints a message and a menu
 * request is dropped. Commands take the link and the scale on the calling thread, then queue the X
 * work for the main thread with the link held shared. The corner radius is an atomic shared with
 * the window listener, so each reshape uses the latest value.
 */
#include "chrome/window_chrome.h"

#include "app/identity.h"
#include "chrome/button_layout.h"
#include "chrome/shape.h"
#include "chrome/x11_support.h"
#include "host/json.h"

#include <X11/extensions/shape.h>

#include <vector>

namespace dovrel::chrome {

namespace {

#if defined(__x86_64__)
constexpr char kArch[] = "x86_64";
#elif defined(__aarch64__)
constexpr char kArch[] = "aarch64";
#else
constexpr char kArch[] = "unknown";
#endif

// Window-manager position from a page position, on the main thread.
void root_position(const X11Support &x, Window top, double px, double py, double scale, int &rx, int &ry) {
    const int X = to_physical(px, scale), Y = to_physical(py, scale);
    Window child = 0;
    // Messages to the window manager carry root coordinates, so the X server is asked where the
    // point lies on the root. If that fails, the position relative to the window is used instead.
    if (!x.api().TranslateCoordinates(x.display(), top, x.root(), X, Y, &rx, &ry, &child)) {
        rx = X;
        ry = Y;
    }
}

XEvent client_message(const X11Support &x, Window top, Atom type, long d0, long d1, long d2, long d3, long d4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.serial = 0;
    ev.xclient.send_event = True;
    ev.xclient.display = x.display();
    ev.xclient.window = top;
    ev.xclient.message_type = type;
    // Format 32 selects the five values in data.l, which Xlib takes as C longs even where a long
    // has 64 bits.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = d0;
    ev.xclient.data.l[1] = d1;
    ev.xclient.data.l[2] = d2;
    ev.xclient.data.l[3] = d3;
    ev.xclient.data.l[4] = d4;
    return ev;
}

}  // namespace

struct WindowChrome::Link {
    // Owned by the link, so the connection closes when the last holder lets go.
    std::unique_ptr<X11Support> x11;
    Window top_level = 0;
};

namespace {

// Rounds the window's corners, or takes the shape off while it fills the
// screen (main thread).
void apply_shape(host::Window &window, const WindowChrome::Link &link, double radius) {
    const X11Support &x = *link.x11;
    if (window.is_maximized() || window.is_fullscreen()) {
        // A mask of None removes the bounding shape, so the window is a plain rectangle again and
        // reaches the screen's corners.
        x.api().ShapeCombineMask(x.display(), link.top_level, ShapeBounding, 0, 0, None, ShapeSet);
        x.api().Flush(x.display());
        return;
    }
    auto size = window.physical_size();
    auto scale = window.scale_factor();
    // While the size or scale is unknown, the shape set before stays.
    if (!size || !scale) return;
    std::vector<ShapeRect> shape = rounded_shape(radius, *scale, size->first, size->second);
    std::vector<XRectangle> rects;
    rects.reserve(shape.size());
    for (const ShapeRect &r : shape) rects.push_back({r.x, r.y, r.width, r.height});
    // Unsorted, because the rows alternate between top and bottom instead of running down the
    // window.
    x.api().ShapeCombineRectangles(x.display(), link.top_level, ShapeBounding, 0, 0, rects.data(),
                                   static_cast<int>(rects.size()), ShapeSet, Unsorted);
    // Requests wait in Xlib's buffer until something sends them; the flush does so at once.
    x.api().Flush(x.display());
}

}  // namespace

std::shared_ptr<WindowChrome> WindowChrome::create(host::Window &window, std::FILE *err) {
    return std::shared_ptr<WindowChrome>(new WindowChrome(window, err));
}

// The radius lives in its own shared atomic so that the listener and queued tasks can read it
// without holding the chrome.
WindowChrome::WindowChrome(host::Window &window, std::FILE *err)
    : window_(window), err_(err), radius_(std::make_shared<std::atomic<double>>(kInitialCornerRadius)) {}

WindowChrome::~WindowChrome() = default;

void WindowChrome::initialise_x11() { initialise_x11("libX11.so.6", "libXext.so.6"); }

void WindowChrome::initialise_x11(const char *x11_library, const char *xext_library) {
    if (link_.load()) return;
    auto support = X11Support::open(x11_library, xext_library);
    if (!support) return;
    auto xid = window_.x11_window();
    if (!xid) return;
    const Window top = support->top_level_of(*xid);
    XClassHint hint;
    // The casts only fit XClassHint's non-const fields; XSetClassHint reads the strings and does
    // not change them.
    hint.res_name = const_cast<char *>(app::kWindowClass);
    hint.res_class = const_cast<char *>(app::kWindowClass);
    support->api().SetClassHint(support->display(), top, &hint);
    support->api().Flush(support->display());

    auto link = std::make_shared<Link>();
    link->x11 = std::move(support);
    link->top_level = top;
    std::shared_ptr<const Link> expected;
    // Only one caller can publish. A caller that loses the race leaves before the listener is
    // added, so there is one listener, and its own connection closes with its local link.
    if (!link_.compare_exchange_strong(expected, link)) return;  // set up already
    apply_shape(window_, *link, radius_->load());
    // The weak pointer keeps the listener from holding the connection open; once the last owner is
    // gone it does nothing.
    window_.add_listener([link = std::weak_ptr<const Link>(link), radius = radius_](host::Window &window,
                                                                                    host::WindowEvent e) {
        // The shape is in physical pixels, so a new size or scale makes it stale. State changes
        // matter because a maximised or fullscreen window has its shape taken off.
        if (e != host::WindowEvent::Resized && e != host::WindowEvent::ScaleChanged &&
            e != host::WindowEvent::StateChanged)
            return;
        if (auto l = link.lock()) apply_shape(window, *l, radius->load());
    });
}

std::string WindowChrome::shell_info() {
    using host::JsonValue;
    return JsonValue::object({{"kind", JsonValue::text("desktop")},
                              {"engine", JsonValue::text("chromium")},
                              {"shellVersion", JsonValue::text(app::kVersion)},
                              {"os", JsonValue::text("linux")},
                              {"arch", JsonValue::text(kArch)}})
        .serialize();
}

void WindowChrome::set_corner_radius(double radius) {
    // A rejected radius, such as 65 or NaN, leaves the current value and shape as they are.
    if (!corner_radius_accepted(radius)) return;
    // Stored even without a link, so that initialise_x11 starts from it. Queued tasks read the
    // atomic when they run: after quick calls with 10 and then 20, both may draw 20.
    radius_->store(radius);
    if (auto link = link_.load())
        window_.run_on_main([link, radius = radius_](host::Window &window) { apply_shape(window, *link, radius->load()); });
}

void WindowChrome::start_drag(Direction direction, double x, double y) {
    const std::string name(direction_name(direction));
    auto link = link_.load();
    if (!link) {
        std::fprintf(err_,
                     "dovrel-work: cannot %s the window: there is no X11 connection (is this a "
                     "Wayland-only session?)\n",
                     name.c_str());
        std::fflush(err_);
        return;
    }
    auto scale = window_.scale_factor();
    if (!scale) {
        std::fprintf(err_, "dovrel-work: cannot %s the window: its scale is unknown\n", name.c_str());
        std::fflush(err_);
        return;
    }
    // Copied to a local so that the task captures no `this` and does not depend on the chrome's
    // lifetime.
    std::FILE *err = err_;
    window_.run_on_main([link, direction, x, y, s = *scale, name, err](host::Window &window) {
        const X11Support *support = link->x11.get();
        const Window top = link->top_level;
        // The press that asked for this is over: a window manager would take the drag as one
        // without a button and make the window follow the pointer until the next click.
        if (!support->primary_button_down()) return;
        int rx = 0, ry = 0;
        root_position(*support, top, x, y, s, rx, ry);
        // The press that led here left the pointer grabbed by the toolkit's connection; our own
        // ungrab cannot end that grab, and the window manager cannot take the pointer while it lasts.
        window.hand_pointer_over();
        support->api().UngrabPointer(support->display(), CurrentTime);
        Atom type = support->api().InternAtom(support->display(), "_NET_WM_MOVERESIZE", False);
        // The values are root x, root y, direction code, button 1 and source 1, a normal
        // application. SouthEast sends code 4, a move sends 8.
        XEvent ev = client_message(*support, top, type, rx, ry, direction_code(direction), 1, 1);
        // Window managers select these two masks on the root window, so the event goes there
        // although it names our top-level window.
        Status sent = support->api().SendEvent(support->display(), support->root(), False,
                                               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        support->api().Flush(support->display());
        // Zero means Xlib could not put the event into wire form; a non-zero result does not tell
        // whether the window manager acted on it.
        if (!sent) {
            std::fprintf(err, "dovrel-work: the window manager was not sent the %s request\n", name.c_str());
            std::fflush(err);
        }
    });
}

void WindowChrome::start_window_resize(std::string_view edge, double x, double y) {
    // "SouthEast" starts a drag, while "southeast" and "Move" are reported and ignored.
    auto direction = edge_named(edge);
    if (!direction) {
        // A string_view need not end in NUL, hence the explicit length.
        std::fprintf(err_, "dovrel-work: cannot resize the window from an edge called %.*s\n",
                     static_cast<int>(edge.size()), edge.data());
        std::fflush(err_);
        return;
    }
    start_drag(*direction, x, y);
}

void WindowChrome::show_window_menu(double x, double y) {
    auto link = link_.load();
    if (!link) return;
    auto scale = window_.scale_factor();
    if (!scale) return;
    window_.run_on_main([link, x, y, s = *scale](host::Window &) {
        const X11Support *support = link->x11.get();
        const Window top = link->top_level;
        int rx = 0, ry = 0;
        root_position(*support, top, x, y, s, rx, ry);
        Atom type = support->api().InternAtom(support->display(), "_GTK_SHOW_WINDOW_MENU", False);
        // Unlike the move request, the root position goes in the second and third values; the
        // first, the device id, stays 0.
        XEvent ev = client_message(*support, top, type, 0, rx, ry, 0, 0);
        support->api().SendEvent(support->display(), support->root(), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        support->api().Flush(support->display());
    });
}

// shared_from_this needs an object that a shared_ptr already owns, which create() ensures; calling
// this from the constructor would throw.
void WindowChrome::register_commands(host::Bridge &bridge) {
    using host::ArgType;
    using host::RunOn;
    // Commands without a result of their own answer with this JSON literal.
    const std::string null = "null";
    bridge.add({"shell_info", {}, RunOn::Worker, [](const host::Args &) { return shell_info(); }});
    bridge.add({"set_corner_radius", {{"radius", ArgType::Number}}, RunOn::Worker,
                [self = shared_from_this(), null](const host::Args &a) {
                    self->set_corner_radius(a.number("radius"));
                    return null;
                }});
    bridge.add({"start_window_move",
                {{"x", ArgType::Number}, {"y", ArgType::Number}},
                RunOn::Worker,
                [self = shared_from_this(), null](const host::Args &a) {
                    self->start_drag(Direction::Move, a.number("x"), a.number("y"));
                    return null;
                }});
    bridge.add({"start_window_resize",
                {{"edge", ArgType::Text}, {"x", ArgType::Number}, {"y", ArgType::Number}},
                RunOn::Worker,
                [self = shared_from_this(), null](const host::Args &a) {
                    self->start_window_resize(a.text("edge"), a.number("x"), a.number("y"));
                    return null;
                }});
    bridge.add({"show_window_menu",
                {{"x", ArgType::Number}, {"y", ArgType::Number}},
                RunOn::Worker,
                [self = shared_from_this(), null](const host::Args &a) {
                    self->show_window_menu(a.number("x"), a.number("y"));
                    return null;
                }});
    // Started on the main thread and answered from its loop: a slow or hung
    // gsettings holds no thread and no other command, and ends at the timeout.
    bridge.add({"window_button_layout", {}, RunOn::Main, nullptr, [](const host::Args &, host::Answer answer) {
                    read_button_layout_async(kButtonLayoutTimeout, [answer](std::optional<std::string> layout) {
                        // A layout is sent as a quoted JSON string and a missing one as the bare
                        // literal, so the page can tell them apart.
                        answer(layout ? host::JsonValue::text(*layout).serialize() : std::string("null"));
                    });
                }});
}

}  // namespace dovrel::chrome
