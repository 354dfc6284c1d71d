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

class WindowChrome {
public:
    explicit WindowChrome(host::Window &window, std::FILE *err = stderr);
    ~WindowChrome();

    // Set-up step (main thread): X11 support for the main window. Gives up
    // silently when X11 cannot be had; the commands then do nothing.
    void initialise_x11();
    // Same, with other library names (tests make them unloadable this way).
    void initialise_x11(const char *x11_library, const char *xext_library);

    void register_commands(host::Bridge &bridge);

    static std::string shell_info();
    void set_corner_radius(double radius);
    double corner_radius() const { return radius_.load(); }
    void start_drag(Direction direction, double x, double y);
    void start_window_resize(std::string_view edge, double x, double y);
    void show_window_menu(double x, double y);
    bool has_x11() const { return x11_.load() != nullptr; }

private:
    struct Applier;
    void apply_shape() const;  // main thread

    host::Window &window_;
    std::FILE *err_;
    std::atomic<double> radius_;
    // Published once in the set-up step, only read afterwards.
    std::atomic<const X11Support *> x11_{nullptr};
    std::atomic<unsigned long> top_level_{0};  // X window id
    std::atomic<bool> applier_{false};
    std::unique_ptr<X11Support> owned_x11_;
};

}  // namespace dovrel::chrome
