/*
 * Loads Xlib and the shape extension at run time, fills a table of function pointers and uses it
 * over a private display connection. open() builds the object in steps; when one fails, returning
 * null destroys the partly built object, so the destructor tests each handle before releasing it.
 */
#include "chrome/x11_support.h"

#include <dlfcn.h>

namespace dovrel::chrome {

namespace {

template <typename Fn>
bool resolve(void *library, const char *name, Fn &out) {
    // The cast takes its type from `out`, so the field's signature must match the library
    // function.
    out = reinterpret_cast<Fn>(dlsym(library, name));
    return out != nullptr;
}

}  // namespace

std::unique_ptr<X11Support> X11Support::open(const char *x11_library, const char *xext_library) {
    std::unique_ptr<X11Support> s(new X11Support());
    s->x11_ = dlopen(x11_library, RTLD_LAZY);
    if (!s->x11_) return nullptr;
    s->xext_ = dlopen(xext_library, RTLD_LAZY);
    if (!s->xext_) return nullptr;

    X11Api &a = s->api_;
    if (!resolve(s->x11_, "XOpenDisplay", a.OpenDisplay)) return nullptr;
    s->display_ = a.OpenDisplay(nullptr);
    if (!s->display_) return nullptr;
    // Looked up right after connecting, so that a failure further down can still close the
    // display.
    resolve(s->x11_, "XCloseDisplay", a.CloseDisplay);
    bool ok = resolve(s->x11_, "XQueryTree", a.QueryTree) && resolve(s->x11_, "XFree", a.Free) &&
              resolve(s->x11_, "XFlush", a.Flush) &&
              resolve(s->xext_, "XShapeCombineRectangles", a.ShapeCombineRectangles) &&
              resolve(s->xext_, "XShapeCombineMask", a.ShapeCombineMask) &&
              resolve(s->x11_, "XInternAtom", a.InternAtom) &&
              resolve(s->x11_, "XDefaultRootWindow", a.DefaultRoot) &&
              resolve(s->x11_, "XSendEvent", a.SendEvent) &&
              resolve(s->x11_, "XUngrabPointer", a.UngrabPointer) &&
              resolve(s->x11_, "XTranslateCoordinates", a.TranslateCoordinates) &&
              resolve(s->x11_, "XSetClassHint", a.SetClassHint) &&
              resolve(s->x11_, "XQueryPointer", a.QueryPointer);
    if (!ok) return nullptr;
    s->root_ = a.DefaultRoot(s->display_);
    return s;
}

X11Support::~X11Support() {
    // Closing the display runs library code, so it comes before the unloading.
    if (display_ && api_.CloseDisplay) api_.CloseDisplay(display_);
    if (xext_) dlclose(xext_);
    if (x11_) dlclose(x11_);
}

Window X11Support::top_level_of(Window window) const {
    Window current = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // With window 30 in frame 20 under the root, the first query moves up to 20 and the second
        // returns 20. A failed query returns the highest ancestor reached.
        if (!api_.QueryTree(display_, current, &root, &parent, &children, &count)) return current;
        // Xlib allocates the child list even though only the parent is wanted.
        if (children) api_.Free(children);
        if (parent == 0 || parent == root) return current;
        current = parent;
    }
}

bool X11Support::primary_button_down() const {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    api_.QueryPointer(display_, root_, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return mask & Button1Mask;
}

}  // namespace dovrel::chrome
