/*
 * Brings up a private X server, runs a program on it and talks to the page inside over stdin and
 * stdout. start_x has to come first, since spawn hands out the display name it learns and
 * app_window searches through the connection it opens; run and app need a start_app before them. A
 * failed start returns false with the reason and leaves what was started to the destructor.
 */
#include "session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>

namespace dovrel::testing {

Session::Session() {
    home_ = std::filesystem::temp_directory_path() / ("dovrel-work-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
}

// Users of the display end before the display does, and the home goes last, once the processes
// writing to it have been stopped. Members still unset after a failed start are skipped.
Session::~Session() {
    if (app_) app_->stop();
    app_.reset();
    if (x_) XCloseDisplay(x_);
    if (xvfb_) xvfb_->stop();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

bool Session::start_x(std::string &why) {
    // With -displayfd 1 the server picks a free display number itself and writes it to stdout, so
    // sessions can run side by side; a line of 99 becomes the display :99.
    xvfb_ = Child::start({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
    if (!xvfb_) {
        why = "cannot start Xvfb";
        return false;
    }
    auto number = xvfb_->read_line(std::chrono::seconds(15));
    if (!number) {
        why = "Xvfb did not report a display: " + xvfb_->stderr_text();
        return false;
    }
    display_ = ":" + *number;
    x_ = XOpenDisplay(display_.c_str());
    if (!x_) {
        why = "cannot connect to " + display_;
        return false;
    }
    return true;
}

std::unique_ptr<Child> Session::spawn(const std::vector<std::string> &argv,
                                      std::map<std::string, std::optional<std::string>> env) const {
    // DISPLAY is forced, while emplace leaves a value the caller has already given.
    env["DISPLAY"] = display_;
    env.emplace("WAYLAND_DISPLAY", std::nullopt);
    env.emplace("XDG_DATA_HOME", (home_ / "data").string());
    env.emplace("XDG_CACHE_HOME", (home_ / "cache").string());
    env.emplace("XDG_CONFIG_HOME", (home_ / "config").string());
    env.emplace("GTK_A11Y", "none");
    env.emplace("NO_AT_BRIDGE", "1");
    return Child::start(argv, env);
}

bool Session::start_app(const std::string &program, std::string &why,
                        std::map<std::string, std::optional<std::string>> env) {
    app_ = spawn({program}, std::move(env));
    if (!app_) {
        why = "cannot start " + program;
        return false;
    }
    auto ready = app_->wait_for_line("READY", std::chrono::seconds(30));
    if (!ready) {
        why = "the program did not get ready: " + app_->stderr_text();
        return false;
    }
    ready_line = *ready;
    if (!app_->wait_for_line("LOADED", std::chrono::seconds(30))) {
        why = "the page did not load: " + app_->stderr_text();
        return false;
    }
    return true;
}

// Late answers to a call that timed out carry an older id and are skipped here. Newlines become
// spaces, so a // comment in the body would swallow everything after it.
std::string Session::run(const std::string &body, std::chrono::milliseconds timeout) {
    const std::string id = std::to_string(next_id_++);
    std::string one_line = body;  // the driver reads one line per call
    for (char &c : one_line)
        if (c == '\n' || c == '\r') c = ' ';
    app_->write_line(id + " " + one_line);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "TIMEOUT";
        auto line = app_->read_line(left);
        if (!line) return "TIMEOUT";
        for (const char *kind : {"RESULT ", "ERROR "}) {
            // The space after the id keeps call 1 from taking the line RESULT 12 5; for call 12
            // that line comes back as RESULT 5.
            std::string prefix = std::string(kind) + id + " ";
            if (line->starts_with(prefix)) return std::string(kind) + line->substr(prefix.size());
        }
    }
}

namespace {

// Depth-first search below `w` for the program's viewable window.
unsigned long find_app_window(Display *x_, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (!XQueryTree(x_, w, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, children[i], &a) || a.map_state != IsViewable || a.width <= 1) continue;
        XClassHint hint{};
        if (XGetClassHint(x_, children[i], &hint)) {
            if (hint.res_class && std::strcmp(hint.res_class, "dovrel-work") == 0) found = children[i];
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        // A window manager may have put the window inside a frame of its own, so a child without
        // the class is searched in turn.
        if (!found) found = find_app_window(x_, children[i]);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long Session::app_window() const { return find_app_window(x_, DefaultRootWindow(x_)); }

}  // namespace dovrel::testing
