// What the window chrome needs of the main window. The host implements it;
// tests can stand in for it without a display.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace dovrel::host {

enum class WindowEvent {
    Resized,       // size changed
    ScaleChanged,  // scale factor changed
    StateChanged,  // maximized or fullscreen changed
    Focus,
    Moved,
};

class Window {
public:
    virtual ~Window() = default;
    // Any thread. Empty while it cannot be read (before the window exists).
    virtual std::optional<double> scale_factor() const = 0;
    // Main thread only.
    virtual bool is_maximized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual std::optional<std::pair<int, int>> physical_size() const = 0;
    // The X11 window id, empty when the window is not an X11 window.
    virtual std::optional<unsigned long> x11_window() const = 0;
    // Main thread. The window calls `listener` with itself, so a listener
    // needs to hold no pointer to the window it listens to.
    virtual void add_listener(std::function<void(Window &, WindowEvent)> listener) = 0;
    // Any thread: queue `task` for the main thread. It runs with this window
    // if the window still exists by then and is dropped otherwise; a task is
    // handed the window instead of holding on to it.
    virtual void run_on_main(std::function<void(Window &)> task) = 0;
    // Main thread only, as a move or resize is handed to the window manager. Lets go of the pointer
    // grab the toolkit took on the press, so the window manager can take the pointer; and once the
    // button is up, ends the press in the page, which never sees that release.
    virtual void hand_pointer_over() {}
};

}  // namespace dovrel::host
