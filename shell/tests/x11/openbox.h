// Helpers for tests that run the program under openbox and drive it with the X server's test
// extension: the same path a mouse takes.
#pragma once

#include "child.h"
#include "session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace dovrel::testing {

inline bool wait_until(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Starts openbox on the session's display and waits until it has taken over.
inline std::unique_ptr<Child> start_openbox(Session &session) {
    auto wm = session.spawn({"openbox", "--sm-disable"});
    if (!wm) return nullptr;
    Display *x = session.x();
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const bool up = wait_until([&] {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data);
        if (data) XFree(data);
        return n == 1;
    }, std::chrono::seconds(10));
    return up ? std::move(wm) : nullptr;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Geometry &g) {
    return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// Where the window is on the screen and how big, as the X server has it.
inline Geometry geometry_of(Display *x, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, w, &a);
    Geometry g{0, 0, a.width, a.height};
    Window child = 0;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &g.x, &g.y, &child);
    return g;
}

inline void pointer_to(Display *x, int rx, int ry) {
    XTestFakeMotionEvent(x, -1, rx, ry, CurrentTime);
    XSync(x, False);
}

inline void button(Display *x, bool down) {
    XTestFakeButtonEvent(x, 1, down ? True : False, CurrentTime);
    XSync(x, False);
}

}  // namespace dovrel::testing
