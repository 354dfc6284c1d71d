// The shell's own commands for the frameless window: rounded corners,
// move/resize drags and the window menu handed to the window manager, the
// GNOME button layout, and the shell description.
#pragma once

#include "chrome/directions.h"
#include "host/bridge.h"
#include "host/window.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel::chrome {

class X11Support;

// Always shared: the commands it registers hold it, so a command still
// running can never outlive it.
class WindowChrome : public std::enable_shared_from_this<WindowChrome> {
public:
    static std::shared_ptr<WindowChrome> create(host::Window &window, std::FILE *err = stderr);
    ~WindowChrome();
    WindowChrome(const WindowChrome &) = delete;
    WindowChrome &operator=(const WindowChrome &) = delete;

    // Set-up step (main thread): X11 support for the main window. Gives up
    // silently when X11 cannot be had; the commands then do nothing.
    void initialise_x11();
    // Same, with other library names (tests make them unloadable this way).
    void initialise_x11(const char *x11_library, const char *xext_library);

    void register_commands(host::Bridge &bridge);

    static std::string shell_info();
    void set_corner_radius(double radius);
    double corner_radius() const { return radius_->load(); }
    void start_drag(Direction direction, double x, double y);
    void start_window_resize(std::string_view edge, double x, double y);
    void show_window_menu(double x, double y);
    bool has_x11() const { return link_.load() != nullptr; }

    // Our X11 connection and the main window's top-level X window. Work
    // queued for the main thread shares it, so it lasts as long as any task
    // that uses it, whatever becomes of the chrome.
    struct Link;

private:
    WindowChrome(host::Window &window, std::FILE *err);
    host::Window &window_;
    std::FILE *err_;
    std::shared_ptr<std::atomic<double>> radius_;
    // Published once in the set-up step, only read afterwards.
    std::atomic<std::shared_ptr<const Link>> link_;
};

}  // namespace dovrel::chrome
