#include "host/handed_over_press.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <dlfcn.h>
#include <gdk/x11/gdkx.h>

#include <cmath>

namespace dovrel::host {

namespace {

// Often enough that the page has its release before a hand can press again.
constexpr guint kPollMs = 15;

// The X library the toolkit already has loaded; nothing new is linked or loaded here.
struct Xlib {
    int (*put_back)(Display *, XEvent *) = nullptr;
    Bool (*query_extension)(Display *, const char *, int *, int *, int *) = nullptr;
    explicit operator bool() const { return put_back && query_extension; }
};

const Xlib &xlib() {
    static const Xlib x = [] {
        Xlib x;
        if (void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            x.put_back = reinterpret_cast<int (*)(Display *, XEvent *)>(dlsym(lib, "XPutBackEvent"));
            x.query_extension = reinterpret_cast<Bool (*)(Display *, const char *, int *, int *, int *)>(
                dlsym(lib, "XQueryExtension"));
        }
        return x;
    }();
    return x;
}

}  // namespace

HandedOverPress::HandedOverPress(GtkWindow *window) : window_(window) {}

HandedOverPress::~HandedOverPress() {
    if (poll_) g_source_remove(poll_);
    if (events_) g_signal_handlers_disconnect_by_data(events_, this);
}

void HandedOverPress::handed_over() {
    if (!events_) {
        // A release the window does get (the window manager declined the move) ends the watch.
        events_ = gtk_event_controller_legacy_new();
        gtk_event_controller_set_propagation_phase(events_, GTK_PHASE_CAPTURE);
        g_signal_connect(events_, "event", G_CALLBACK(on_event), this);
        gtk_widget_add_controller(GTK_WIDGET(window_), events_);
    }
    if (!poll_) poll_ = g_timeout_add(kPollMs, poll, this);
}

gboolean HandedOverPress::on_event(GtkEventControllerLegacy *, GdkEvent *event, HandedOverPress *self) {
    if (self->poll_ && gdk_event_get_event_type(event) == GDK_BUTTON_RELEASE &&
        gdk_button_event_get_button(event) == GDK_BUTTON_PRIMARY) {
        g_source_remove(self->poll_);
        self->poll_ = 0;
    }
    return FALSE;
}

gboolean HandedOverPress::poll(gpointer data) {
    auto *self = static_cast<HandedOverPress *>(data);
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(self->window_));
    if (!surface) {
        self->poll_ = 0;
        return G_SOURCE_REMOVE;
    }
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_surface_get_display(surface)));
    double x = 0, y = 0;
    GdkModifierType buttons{};
    gdk_surface_get_device_position(surface, pointer, &x, &y, &buttons);
    if (buttons & GDK_BUTTON1_MASK) return G_SOURCE_CONTINUE;  // the window manager still has it
    self->poll_ = 0;
    self->finish();
    return G_SOURCE_REMOVE;
}

// The release the window manager took, rebuilt as the input extension would have sent it: the
// primary button, where the pointer is now, over our window.
void HandedOverPress::finish() {
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window_));
    GdkDisplay *display = surface ? gdk_surface_get_display(surface) : nullptr;
    if (!display || !GDK_IS_X11_DISPLAY(display) || !xlib()) return;
    Display *x = gdk_x11_display_get_xdisplay(display);
    int opcode = 0, first_event = 0, first_error = 0;
    if (!xlib().query_extension(x, "XInputExtension", &opcode, &first_event, &first_error)) return;
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    double px = 0, py = 0;
    GdkModifierType state{};
    gdk_surface_get_device_position(surface, pointer, &px, &py, &state);
    const double scale = gdk_surface_get_scale_factor(surface);

    unsigned char button_mask[XIMaskLen(3)] = {};
    XISetMask(button_mask, 1);  // held until this release, as X reports it
    unsigned char valuator_mask[1] = {};
    double values[1] = {};
    XIDeviceEvent release{};
    release.type = GenericEvent;
    release.display = x;
    release.extension = opcode;
    release.evtype = XI_ButtonRelease;
    release.time = gdk_x11_display_get_user_time(display);
    release.deviceid = gdk_x11_device_get_id(pointer);
    release.sourceid = release.deviceid;
    release.detail = 1;
    release.root = gdk_x11_display_get_xrootwindow(display);
    release.event = gdk_x11_surface_get_xid(surface);
    release.event_x = std::round(px * scale);
    release.event_y = std::round(py * scale);
    release.root_x = release.event_x;
    release.root_y = release.event_y;
    release.buttons.mask_len = sizeof button_mask;
    release.buttons.mask = button_mask;
    release.valuators.mask_len = 0;
    release.valuators.mask = valuator_mask;
    release.valuators.values = values;

    XEvent event{};
    event.xcookie.type = GenericEvent;
    event.xcookie.display = x;
    event.xcookie.extension = opcode;
    event.xcookie.evtype = XI_ButtonRelease;
    event.xcookie.data = &release;  // copied by the input extension's own copier
    xlib().put_back(x, &event);
}

}  // namespace dovrel::host
