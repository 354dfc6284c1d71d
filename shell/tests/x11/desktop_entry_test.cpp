// The running window belongs to the desktop entry the package installs, so
// docks group it with its launcher.
#include <gtest/gtest.h>

#include "child.h"
#include "session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Returns the text after "key=" on the first line that starts with it, whatever section it is in.
// The "=" belongs to the match, so "Icon" doesn't find a longer key. A missing file or key gives
// "".
std::string entry_value(const std::filesystem::path &file, const std::string &key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
}

// Empty when the window has no such property.
std::string utf8_property(Display *x, Window w, const char *name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string value;
    // The length is counted in 32-bit units, so 1024 allows up to 4096 bytes. Asking for
    // UTF8_STRING keeps a property of another type from being read as text.
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, XInternAtom(x, "UTF8_STRING", False),
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        value.assign(reinterpret_cast<char *>(data), count);
        // Xlib allocates the data, so it is copied first and freed with XFree.
        XFree(data);
    }
    return value;
}

TEST(DesktopEntry, TheWindowCarriesTheEntrysClassAndApplicationId) {
    const std::filesystem::path entry = DOVREL_DESKTOP_ENTRY;
    dovrel::testing::Session session;
    std::string why;
    ASSERT_TRUE(session.start_x(why)) << why;
    ASSERT_TRUE(session.start_app(DOVREL_WORK_PROBE, why)) << why;
    Window w = 0;
    // The window appears some time after the program starts: up to 100 tries, 50 ms apart, wait
    // about five seconds.
    for (int i = 0; i < 100 && !(w = session.app_window()); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_NE(w, 0u);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(session.x(), w, &hint));
    // Copied before both strings of the hint are freed.
    const std::string wm_class = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(wm_class, entry_value(entry, "StartupWMClass"));
    // The toolkit's own window (the one the application id is set on) is the
    // client window below the frame, or the top-level itself without one.
    std::string app_id;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    app_id = utf8_property(session.x(), w, "_GTK_APPLICATION_ID");
    // Children are searched only when the top-level has no id; the loop stops at the first child
    // that has one.
    if (app_id.empty() && XQueryTree(session.x(), w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && app_id.empty(); ++i) app_id = utf8_property(session.x(), children[i], "_GTK_APPLICATION_ID");
        if (children) XFree(children);
    }
    // An id that was never found fails here too, since ".desktop" alone is not the entry's name.
    EXPECT_EQ(app_id + ".desktop", entry.filename().string());
    EXPECT_EQ(entry_value(entry, "Icon"), app_id);
}

}  // namespace
