// Our own Xlib connection, with Xlib and the shape extension loaded at run
// time: the executable is not linked against them, and without them the
// window chrome simply does nothing.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace dovrel::chrome {

struct X11Api {
    Display *(*OpenDisplay)(const char *);
    int (*CloseDisplay)(Display *);
    Status (*QueryTree)(Display *, Window, Window *, Window *, Window **, unsigned *);
    int (*Free)(void *);
    int (*Flush)(Display *);
    void (*ShapeCombineRectangles)(Display *, Window, int, int, int, XRectangle *, int, int, int);
    void (*ShapeCombineMask)(Display *, Window, int, int, int, Pixmap, int);
    Atom (*InternAtom)(Display *, const char *, Bool);
    Window (*DefaultRoot)(Display *);
    Status (*SendEvent)(Display *, Window, Bool, long, XEvent *);
    int (*UngrabPointer)(Display *, Time);
    Bool (*TranslateCoordinates)(Display *, Window, Window, int, int, int *, int *, Window *);
    int (*SetClassHint)(Display *, Window, XClassHint *);
    Bool (*QueryPointer)(Display *, Window, Window *, Window *, int *, int *, int *, int *, unsigned *);
};

// The process-wide X11 support record: set at most once, then only read.
class X11Support {
public:
    // Opens the libraries and the default display; null when any step fails.
    static std::unique_ptr<X11Support> open(const char *x11_library = "libX11.so.6",
                                            const char *xext_library = "libXext.so.6");
    ~X11Support();
    X11Support(const X11Support &) = delete;
    X11Support &operator=(const X11Support &) = delete;

    const X11Api &api() const { return api_; }
    Display *display() const { return display_; }
    Window root() const { return root_; }

    // The ancestor of `window` directly below the root (the window itself
    // when its parent is the root).
    Window top_level_of(Window window) const;

    // Whether the first pointer button is down right now, as the X server has it.
    bool primary_button_down() const;

private:
    X11Support() = default;
    void *x11_ = nullptr;
    void *xext_ = nullptr;
    Display *display_ = nullptr;
    Window root_ = 0;
    X11Api api_{};
};

}  // namespace dovrel::chrome
