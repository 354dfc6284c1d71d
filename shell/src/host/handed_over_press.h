// A press whose move or resize went to the window manager ends with a release only the window
// manager sees: the page would think the button still held and turn the next press into mere
// motion (no pointerdown). This watches for the button to come up and then delivers that release
// to the window, as if it had come from the X server.
#pragma once

#include <gtk/gtk.h>

namespace dovrel::host {

class HandedOverPress {
public:
    explicit HandedOverPress(GtkWindow *window);
    ~HandedOverPress();
    HandedOverPress(const HandedOverPress &) = delete;
    HandedOverPress &operator=(const HandedOverPress &) = delete;

    // Main thread: the primary button's press was just handed to the window manager.
    void handed_over();

private:
    static gboolean on_event(GtkEventControllerLegacy *, GdkEvent *event, HandedOverPress *self);
    static gboolean poll(gpointer self);
    void finish();

    GtkWindow *window_;
    GtkEventController *events_ = nullptr;
    guint poll_ = 0;
};

}  // namespace dovrel::host
