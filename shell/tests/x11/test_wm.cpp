// A tiny window manager for tests: it takes SubstructureRedirect on the root
// window (so it receives what is sent to the window manager), maps and
// configures windows as asked, advertises _NET_WM_MOVERESIZE, and prints
// every client message it receives:
//
//   WM READY
//   CLIENT <message type> <window> <l0> <l1> <l2> <l3> <l4>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Written by on_error and read once in main, after the XSync that follows the request for the
// redirect.
bool g_redirect_refused = false;

// Returning keeps the process alive, where Xlib's default handler would exit: a window may be
// destroyed between its request and our answer to it. BadAccess is what the server reports when
// another client already holds SubstructureRedirect on the root.
int on_error(Display *, XErrorEvent *e) {
    if (e->error_code == BadAccess) g_redirect_refused = true;
    return 0;
}

}  // namespace

int main() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "test-wm: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(on_error);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // XSelectInput is only queued, so without this round trip a refusal could arrive after the
    // flag has been checked.
    XSync(d, False);
    if (g_redirect_refused) {
        std::fprintf(stderr, "test-wm: another window manager is running\n");
        return 2;
    }

    // Enough EWMH for toolkits to hand moves to us.
    Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, root, supporting, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
    // EWMH wants the check window to name itself too, so a client can tell a live manager from a
    // stale root property.
    XChangeProperty(d, check, supporting, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&check), 1);
    Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const char wm_name[] = "dovrel-test-wm";
    // The length leaves out the terminating NUL: 14 bytes of the 15 in the array.
    XChangeProperty(d, check, name, XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(wm_name), sizeof wm_name - 1);
    Atom supported[] = {XInternAtom(d, "_NET_WM_MOVERESIZE", False), XInternAtom(d, "_GTK_SHOW_WINDOW_MENU", False),
                        XInternAtom(d, "_NET_ACTIVE_WINDOW", False)};
    XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(supported), 3);
    // The properties must be on the server before READY is printed, since the fixture starts the
    // program after that line.
    XSync(d, False);
    std::printf("WM READY\n");
    std::fflush(stdout);

    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        switch (ev.type) {
        // The redirect stops the server from mapping the window itself; unanswered, it would never
        // appear.
        case MapRequest:
            XMapWindow(d, ev.xmaprequest.window);
            break;
        case ConfigureRequest: {
            XWindowChanges c{};
            c.x = ev.xconfigurerequest.x;
            c.y = ev.xconfigurerequest.y;
            c.width = ev.xconfigurerequest.width;
            c.height = ev.xconfigurerequest.height;
            c.border_width = ev.xconfigurerequest.border_width;
            c.sibling = ev.xconfigurerequest.above;
            c.stack_mode = ev.xconfigurerequest.detail;
            // The mask limits the change to the fields asked for: a request with only CWWidth and
            // CWHeight leaves position and stacking alone.
            XConfigureWindow(d, ev.xconfigurerequest.window, static_cast<unsigned>(ev.xconfigurerequest.value_mask), &c);
            break;
        }
        case ClientMessage: {
            char *type = XGetAtomName(d, ev.xclient.message_type);
            std::printf("CLIENT %s %lu %ld %ld %ld %ld %ld\n", type ? type : "?", ev.xclient.window,
                        ev.xclient.data.l[0], ev.xclient.data.l[1], ev.xclient.data.l[2], ev.xclient.data.l[3],
                        ev.xclient.data.l[4]);
            // Stdout to a pipe is block-buffered, so an unflushed line would leave the waiting
            // test to time out.
            std::fflush(stdout);
            if (type) XFree(type);
            break;
        }
        default:
            break;
        }
    }
}
