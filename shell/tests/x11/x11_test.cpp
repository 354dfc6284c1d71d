// The real program on its own X server, with a test window manager that
// reports what the program sends it.
#include <gtest/gtest.h>

#include "app/embedded_files.h"
#include "chrome/shape.h"
#include "child.h"
#include "openbox.h"
#include "session.h"
#include "test_wm_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <sstream>
#include <thread>

namespace {

using namespace dovrel::testing;
using namespace std::chrono_literals;

struct WmMessage {
    std::string type;
    unsigned long window = 0;
    long l[5] = {};
};

// The next move/resize or window-menu request the window manager got (the
// toolkit's own state messages are passed over).
std::optional<WmMessage> next_message(Child &wm, std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto line = wm.wait_for_line("CLIENT ", left);
        if (!line) return std::nullopt;
        std::istringstream in(line->substr(7));
        WmMessage m;
        in >> m.type >> m.window >> m.l[0] >> m.l[1] >> m.l[2] >> m.l[3] >> m.l[4];
        if (m.type == "_NET_WM_MOVERESIZE" || m.type == "_GTK_SHOW_WINDOW_MENU") return m;
    }
}

// Each row's horizontal extent of the window's bounding shape, as the X
// server holds it (it may merge our rectangles into fewer bands).
std::map<int, std::pair<int, int>> shape_rows(Display *x, Window w) {
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(x, w, ShapeBounding, &count, &ordering);
    std::map<int, std::pair<int, int>> rows;
    for (int i = 0; i < count; ++i)
        for (int y = rects[i].y; y < rects[i].y + rects[i].height; ++y)
            rows[y] = {rects[i].x, rects[i].x + rects[i].width};
    if (rects) XFree(rects);
    return rows;
}

std::map<int, std::pair<int, int>> expected_rows(double radius, int w, int h) {
    std::map<int, std::pair<int, int>> rows;
    for (const auto &r : dovrel::chrome::rounded_shape(radius, 1, w, h))
        for (int y = r.y; y < r.y + r.height; ++y) rows[y] = {r.x, r.x + r.width};
    return rows;
}

int shape_rectangle_count(Display *x, Window w) {
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(x, w, ShapeBounding, &count, &ordering);
    if (rects) XFree(rects);
    return count;
}

// `text` as a JSON string literal.
std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (char c : text) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

class X11Test : public TestWmFixture {
protected:
    std::string invoke(const std::string &command, const std::string &args = "{}") {
        return session.run("return await window.__DOVREL_HOST__.invoke('" + command + "', " + args + ");");
    }
    std::pair<int, int> root_of(Window w, int x, int y) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(session.x(), w, DefaultRootWindow(session.x()), x, y, &rx, &ry, &child);
        return {rx, ry};
    }
    // Holds the first button down on the page, as the press that asks for a drag does: the
    // program hands nothing to the window manager once the button is up.
    void hold_button() {
        auto [rx, ry] = root_of(session.app_window(), 700, 800);
        pointer_to(session.x(), rx, ry);
        button(session.x(), true);
        held = true;
    }
    void TearDown() override {
        if (held) button(session.x(), false);
        TestWmFixture::TearDown();
    }

    bool held = false;
};

TEST_F(X11Test, TheProgramsWindowHasItsClassSizeLimitsAndRoundedShape) {
    auto app = session.spawn({DOVREL_WORK});
    ASSERT_TRUE(app);
    Window w = 0;
    ASSERT_TRUE(wait_until([&] { return (w = session.app_window()) != 0; }, 20s)) << app->stderr_text();
    Display *x = session.x();

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, w, &hint));
    EXPECT_STREQ(hint.res_name, "dovrel-work");
    EXPECT_STREQ(hint.res_class, "dovrel-work");
    XFree(hint.res_name);
    XFree(hint.res_class);

    XWindowAttributes a;
    wait_until([&] { return XGetWindowAttributes(x, w, &a) && a.width == 1440 && a.height == 900; });
    ASSERT_TRUE(XGetWindowAttributes(x, w, &a));
    EXPECT_EQ(a.width, 1440);
    EXPECT_EQ(a.height, 900);
    XSizeHints hints{};
    long supplied = 0;
    // The toolkit may map first and publish the limits with its first layout.
    wait_until([&] { return XGetWMNormalHints(x, w, &hints, &supplied) && (hints.flags & PMinSize); });
    ASSERT_TRUE(XGetWMNormalHints(x, w, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 1024);
    EXPECT_EQ(hints.min_height, 640);
    EXPECT_FALSE(hints.flags & PMaxSize);

    // Rounded with the radius the client reports from its frame (15 on
    // Linux), or the initial 14 when no client was built in.
    const double radius = dovrel::app::embedded_files_are_placeholder() ? 14 : 15;
    ASSERT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(radius, 1440, 900); }, 20s))
        << shape_rectangle_count(x, w) << " rectangles";
    // Top row inset: round(14 - sqrt(14^2 - 13.5^2)) = 10, round(15 - sqrt(15^2 - 14.5^2)) = 11.
    EXPECT_EQ(shape_rows(x, w)[0], radius == 14 ? std::make_pair(10, 1430) : std::make_pair(11, 1429));

    // Asked to end, it ends normally and leaves no sandbox folders behind.
    const auto sandbox = session.home() / "cache" / ".flatpak";
    EXPECT_TRUE(std::filesystem::exists(sandbox / ("webkit-" + std::to_string(app->pid()) + "-4")) ||
                std::filesystem::exists(sandbox));
    EXPECT_EQ(app->stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox));
    // A normal run has nothing to report: in particular exactly one engine
    // work source was found and wrapped.
    EXPECT_EQ(app->stderr_text().find("dovrel-work:"), std::string::npos) << app->stderr_text();
}

TEST_F(X11Test, CornerRadiusFromThePageReshapesAndResizesReapply) {
    start_probe();
    Display *x = session.x();
    Window w = session.app_window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(session.ready_line, "READY x11=1");

    EXPECT_EQ(invoke("set_corner_radius", "{radius: 15}"), "RESULT null");
    // The server keeps the region in bands (rows of equal extent merge), so
    // compare row by row rather than counting rectangles.
    EXPECT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(15, 1440, 900); }));

    // Ignored values leave the shape as it was, and the page still gets null.
    for (const char *bad : {"64.5", "-1", "NaN", "Infinity"})
        EXPECT_EQ(invoke("set_corner_radius", std::string("{radius: ") + bad + "}"), "RESULT null") << bad;
    EXPECT_EQ(invoke("set_corner_radius", "{radius: 64}"), "RESULT null");
    EXPECT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(64, 1440, 900); }));

    // A resize re-applies the shape for the new size.
    XResizeWindow(x, w, 1200, 700);
    XFlush(x);
    EXPECT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(64, 1200, 700); }));

    EXPECT_EQ(invoke("set_corner_radius", "{radius: 0}"), "RESULT null");
    EXPECT_TRUE(wait_until([&] { return shape_rectangle_count(x, w) == 1; }));
    EXPECT_EQ(shape_rows(x, w), expected_rows(0, 1200, 700));
}

TEST_F(X11Test, MovesAndFocusDoNotReshapeButResizesDo) {
    start_probe();
    Display *x = session.x();
    Window w = session.app_window();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(14, 1440, 900); }));
    // Take the shape away behind the program's back; only a resize may bring it back.
    XShapeCombineMask(x, w, ShapeBounding, 0, 0, 0L, ShapeSet);
    XMoveWindow(x, w, 200, 100);
    XSetInputFocus(x, w, RevertToParent, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(shape_rectangle_count(x, w), 1) << session.app().stderr_text();
    XResizeWindow(x, w, 1300, 800);
    XFlush(x);
    EXPECT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(14, 1300, 800); }))
        << session.app().stderr_text();
}

TEST_F(X11Test, WindowOperationsAndResizeEventsReachThePage) {
    start_probe();
    const std::pair<const char *, const char *> answers[] = {
        {"window_label", "\"main\""},
        {"window_title", "\"Dovrel Dore\""},
        {"window_is_maximized", "false"},
        {"window_is_decorated", "false"},
        {"window_is_resizable", "true"},
        {"window_scale_factor", "1"},
        {"window_inner_size", "{\"width\":1440,\"height\":900}"},
        {"window_list", "[\"main\"]"},
        {"app_version", "\"0.1.0\""},
        {"app_identifier", "\"ded.odurozazud.idododa\""},
        {"app_supports_multiple_windows", "false"},
    };
    // Answers are compared as the page's own JSON text, so member order counts.
    for (auto [command, json] : answers)
        EXPECT_EQ(session.run("return JSON.stringify(await window.__DOVREL_HOST__.invoke('" + std::string(command) + "'))"),
                  "RESULT " + json_string(json))
            << command;
    EXPECT_EQ(session.run("const m = await window.__DOVREL_HOST__.invoke('available_monitors'); "
                          "return [m.length, m[0].size.width, m[0].size.height]"),
              "RESULT [1,1920,1080]");
    EXPECT_EQ(session.run("return (await window.__DOVREL_HOST__.invoke('monitor_from_point', {x: 10, y: 10})) !== null"),
              "RESULT true");
    EXPECT_EQ(session.run("return await window.__DOVREL_HOST__.invoke('monitor_from_point', {x: 5000, y: 10})"),
              "RESULT null");

    // The page hears about resizes through its listener, and stops hearing once it unlistens.
    ASSERT_EQ(session.run("window.__sizes = []; window.__stop = await window.__DOVREL_HOST__.listen('resize', "
                          "(e) => window.__sizes.push(e.payload)); return null"),
              "RESULT null");
    Window w = session.app_window();
    XResizeWindow(session.x(), w, 1280, 720);
    XFlush(session.x());
    EXPECT_TRUE(wait_until([&] {
        return session.run("return window.__sizes.some((s) => s.width === 1280 && s.height === 720)") == "RESULT true";
    }));
    ASSERT_EQ(session.run("window.__stop(); window.__sizes = []; return null"), "RESULT null");
    XResizeWindow(session.x(), w, 1300, 700);
    XFlush(session.x());
    EXPECT_TRUE(wait_until([&] {
        return session.run("return await window.__DOVREL_HOST__.invoke('window_inner_size')") ==
               "RESULT {\"width\":1300,\"height\":700}";
    }));
    EXPECT_EQ(session.run("return window.__sizes.length"), "RESULT 0");
}

TEST_F(X11Test, MovesAndEveryResizeEdgeReachTheWindowManager) {
    start_probe();
    Window w = session.app_window();
    ASSERT_NE(w, 0u);
    const std::pair<const char *, long> edges[] = {{"NorthWest", 0}, {"North", 1}, {"NorthEast", 2},
                                                   {"East", 3},      {"SouthEast", 4}, {"South", 5},
                                                   {"SouthWest", 6}, {"West", 7}};
    // With the button up there is no drag to hand over: the window manager would take one as a
    // drag without a button and make the window follow the pointer until the next click.
    EXPECT_EQ(invoke("start_window_move", "{x: 10, y: 20}"), "RESULT null");
    EXPECT_EQ(invoke("start_window_resize", "{edge: 'East', x: 10, y: 20}"), "RESULT null");
    EXPECT_FALSE(next_message(*wm, 1500ms));

    hold_button();
    EXPECT_EQ(invoke("start_window_move", "{x: 100.5, y: 20}"), "RESULT null");
    auto move = next_message(*wm);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->type, "_NET_WM_MOVERESIZE");
    EXPECT_EQ(move->window, w);
    auto [rx, ry] = root_of(w, 101, 20);  // 100.5 rounds away from zero
    EXPECT_EQ(move->l[0], rx);
    EXPECT_EQ(move->l[1], ry);
    EXPECT_EQ(move->l[2], 8);
    EXPECT_EQ(move->l[3], 1);
    EXPECT_EQ(move->l[4], 1);

    int i = 0;
    for (auto [edge, code] : edges) {
        int px = 3 + i, py = 700 - i;
        ++i;
        EXPECT_EQ(invoke("start_window_resize", "{edge: '" + std::string(edge) + "', x: " + std::to_string(px) +
                                                    ", y: " + std::to_string(py) + "}"),
                  "RESULT null");
        auto m = next_message(*wm);
        ASSERT_TRUE(m) << edge;
        auto [ex, ey] = root_of(w, px, py);
        EXPECT_EQ(m->type, "_NET_WM_MOVERESIZE") << edge;
        EXPECT_EQ(m->l[0], ex) << edge;
        EXPECT_EQ(m->l[1], ey) << edge;
        EXPECT_EQ(m->l[2], code) << edge;
        EXPECT_EQ(m->l[3], 1) << edge;
        EXPECT_EQ(m->l[4], 1) << edge;
    }
}

TEST_F(X11Test, WindowMenuReachesTheWindowManager) {
    start_probe();
    Window w = session.app_window();
    EXPECT_EQ(invoke("show_window_menu", "{x: 30, y: 40}"), "RESULT null");
    auto m = next_message(*wm);
    ASSERT_TRUE(m);
    auto [rx, ry] = root_of(w, 30, 40);
    EXPECT_EQ(m->type, "_GTK_SHOW_WINDOW_MENU");
    EXPECT_EQ(m->window, w);
    EXPECT_EQ(m->l[0], 0);
    EXPECT_EQ(m->l[1], rx);
    EXPECT_EQ(m->l[2], ry);
    EXPECT_EQ(m->l[3], 0);
    EXPECT_EQ(m->l[4], 0);
}

TEST_F(X11Test, UnknownEdgesAreReportedAndSendNothing) {
    start_probe();
    EXPECT_EQ(invoke("start_window_resize", "{edge: 'north', x: 1, y: 1}"), "RESULT null");
    EXPECT_EQ(invoke("start_window_resize", "{edge: 'Move', x: 1, y: 1}"), "RESULT null");
    // Malformed calls are refused by the bridge and do not run at all.
    EXPECT_EQ(invoke("start_window_resize", "{edge: 'East', x: 1}"),
              "ERROR Error: command start_window_resize needs the argument y");
    EXPECT_EQ(invoke("start_window_move", "{x: '1', y: 2}"),
              "ERROR Error: command start_window_move: argument x must be a number");
    // The next thing the window manager hears is this move, nothing before it.
    hold_button();
    EXPECT_EQ(invoke("start_window_move", "{x: 5, y: 5}"), "RESULT null");
    auto m = next_message(*wm);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->l[2], 8);
    const std::string err = session.app().stderr_text();
    EXPECT_NE(err.find("dovrel-work: cannot resize the window from an edge called north\n"), std::string::npos) << err;
    EXPECT_NE(err.find("dovrel-work: cannot resize the window from an edge called Move\n"), std::string::npos) << err;
}

TEST_F(X11Test, WithoutLoadableXLibrariesAMoveIsReportedAndAnswersNull) {
    start_probe({{"LD_PRELOAD", DOVREL_NO_X11_PRELOAD}});
    EXPECT_EQ(session.ready_line, "READY x11=0");
    EXPECT_EQ(invoke("start_window_move", "{x: 5, y: 5}"), "RESULT null");
    EXPECT_EQ(invoke("show_window_menu", "{x: 5, y: 5}"), "RESULT null");
    EXPECT_EQ(invoke("set_corner_radius", "{radius: 20}"), "RESULT null");
    EXPECT_TRUE(wait_until([&] {
        return session.app().stderr_text().find(
                   "dovrel-work: cannot Move the window: there is no X11 connection (is this a Wayland-only "
                   "session?)\n") != std::string::npos;
    }));
    EXPECT_FALSE(next_message(*wm, 1s)) << "nothing reaches the window manager";
    // Without our shape the window is a plain rectangle.
    Window w = session.app_window();
    EXPECT_LE(shape_rectangle_count(session.x(), w), 1);
}

TEST_F(X11Test, DragRegionsHandPressesToTheWindowManager) {
    start_probe();
    // Build regions in the page and press on them.
    const std::string setup = R"JS(
      document.body.insertAdjacentHTML('beforeend', `
        <div id="deep" data-drag-region="deep"><span id="deep-child">t</span><button id="deep-button">b</button></div>
        <div id="plain" data-drag-region=""><span id="plain-child">t</span></div>
        <div id="off" data-drag-region="deep"><div data-drag-region="false"><span id="off-child">t</span></div></div>`);
      return null;)JS";
    ASSERT_EQ(session.run(setup), "RESULT null");
    // A press, then the pointer's travel with the given buttons held (a travel of 0, 0 is none).
    auto press = [&](const std::string &id, int count, int dx = 0, int dy = 0, int buttons = 1) {
        const std::string travel = std::to_string(dx) + ", " + std::to_string(dy) + ", " + std::to_string(buttons);
        return session.run("const [dx, dy, buttons] = [" + travel + "]; "
                           "const e = new MouseEvent('mousedown', {bubbles: true, composed: true, cancelable: true, "
                           "button: 0, detail: " + std::to_string(count) + ", clientX: 40, clientY: 30}); "
                           "const kept = document.getElementById('" + id + "').dispatchEvent(e); "
                           "if (dx || dy) window.dispatchEvent(new MouseEvent('mousemove', "
                           "{clientX: 40 + dx, clientY: 30 + dy, buttons})); "
                           "return kept;");
    };
    hold_button();  // the real button, as a real press leaves it
    // Not drag regions: the page keeps the press (dispatchEvent answers true) and a drag is none.
    EXPECT_EQ(press("deep-button", 1, 30, 0), "RESULT true");
    EXPECT_EQ(press("plain-child", 1, 30, 0), "RESULT true");
    EXPECT_EQ(press("off-child", 1, 30, 0), "RESULT true");
    // Drag regions: the default is cancelled; a move is asked for only once the pointer has left
    // the 8 px threshold with the button down, from the press point.
    EXPECT_EQ(press("deep-child", 1, 8, -8), "RESULT false");
    EXPECT_EQ(press("deep-child", 1, 20, 0, 0), "RESULT false");
    EXPECT_EQ(press("deep-child", 1), "RESULT false");
    ASSERT_EQ(session.run("window.dispatchEvent(new MouseEvent('mouseup')); window.dispatchEvent(new MouseEvent("
                          "'mousemove', {clientX: 90, clientY: 30, buttons: 1})); return null"),
              "RESULT null");
    EXPECT_FALSE(next_message(*wm, 1500ms)) << "a click, or travel without the button, is no drag";
    EXPECT_EQ(press("deep-child", 1, 9, 0), "RESULT false");
    auto m = next_message(*wm);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, "_NET_WM_MOVERESIZE");
    EXPECT_EQ(m->l[2], 8);
    auto [rx, ry] = root_of(session.app_window(), 40, 30);
    EXPECT_EQ(m->l[0], rx);
    EXPECT_EQ(m->l[1], ry);
    EXPECT_EQ(session.run("return document.body.innerHTML.length > 0"), "RESULT true");
    EXPECT_EQ(press("plain", 1, 0, -12), "RESULT false");
    m = next_message(*wm);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->l[2], 8);
}

}  // namespace

// With a real window manager: maximizing removes the shape, restoring brings it back.
TEST(X11WithOpenbox, MaximizedWindowsAreNotRounded) {
    Session session;
    std::string why;
    ASSERT_TRUE(session.start_x(why)) << why;
    auto wm = start_openbox(session);
    ASSERT_TRUE(wm) << "openbox did not start";
    Display *x = session.x();
    ASSERT_TRUE(session.start_app(DOVREL_WORK_PROBE, why)) << why;
    Window w = session.app_window();
    ASSERT_NE(w, 0u);
    auto invoke = [&](const std::string &command) {
        return session.run("return await window.__DOVREL_HOST__.invoke('" + command + "');");
    };
    ASSERT_TRUE(wait_until([&] { return shape_rows(x, w) == expected_rows(14, 1440, 900); }));

    EXPECT_EQ(invoke("window_toggle_maximize"), "RESULT null");
    XWindowAttributes a;
    EXPECT_TRUE(wait_until([&] { return invoke("window_is_maximized") == "RESULT true"; }));
    EXPECT_TRUE(wait_until([&] {
        XGetWindowAttributes(x, w, &a);
        auto rows = shape_rows(x, w);
        return shape_rectangle_count(x, w) == 1 && rows.size() == static_cast<size_t>(a.height) &&
               rows[0] == std::make_pair(0, a.width);
    })) << shape_rectangle_count(x, w) << " rectangles";

    EXPECT_EQ(invoke("window_toggle_maximize"), "RESULT null");
    EXPECT_TRUE(wait_until([&] { return invoke("window_is_maximized") == "RESULT false"; }));
    EXPECT_TRUE(wait_until([&] {
        XGetWindowAttributes(x, w, &a);
        return shape_rows(x, w) == expected_rows(14, a.width, a.height);
    }));

    // A double press in a drag region toggles maximize through the host.
    ASSERT_EQ(session.run("document.body.insertAdjacentHTML('beforeend', '<div id=\"bar\" data-drag-region=\"deep\"><b id=\"t\">x</b></div>'); return null;"),
              "RESULT null");
    EXPECT_EQ(session.run("return document.getElementById('t').dispatchEvent(new MouseEvent('mousedown', "
                          "{bubbles: true, composed: true, cancelable: true, button: 0, detail: 2}));"),
              "RESULT false");
    EXPECT_TRUE(wait_until([&] { return invoke("window_is_maximized") == "RESULT true"; }));
    wm->stop();
}

// With a real window manager: a press and drag with the first button (through the X server's test
// extension, the same path a mouse takes) moves or resizes the window itself. The window manager can
// only take the pointer once the toolkit lets go of the grab the press gave it.
TEST(X11WithOpenbox, DragsMoveAndResizeTheWindow) {
    Session session;
    std::string why;
    ASSERT_TRUE(session.start_x(why)) << why;
    auto wm = start_openbox(session);
    ASSERT_TRUE(wm) << "openbox did not start";
    Display *x = session.x();
    ASSERT_TRUE(session.start_app(DOVREL_WORK_PROBE, why)) << why;
    Window w = session.app_window();
    ASSERT_NE(w, 0u);

    // The whole page is a drag region. `__press` chooses what the page's own capture-phase handler
    // asks for, as the client does for its resize handles and frame; null leaves the press to the
    // host's drag-region handler.
    ASSERT_EQ(session.run(R"JS(
      document.querySelector('.stage').setAttribute('data-drag-region', 'deep');
      window.__press = null;
      window.__answers = [];
      window.__presses = 0;
      window.addEventListener('mousedown', () => { window.__presses += 1; }, true);
      window.addEventListener('mousedown', (e) => {
        if (!window.__press) return;
        e.preventDefault();
        e.stopImmediatePropagation();
        const at = {x: e.clientX, y: e.clientY};
        const call = window.__press === 'Move'
          ? window.__DOVREL_HOST__.invoke('start_window_move', at)
          : window.__DOVREL_HOST__.invoke('start_window_resize', Object.assign({edge: window.__press}, at));
        call.then((r) => window.__answers.push(r), (err) => window.__answers.push(String(err)));
      }, true);
      return null;)JS"),
              "RESULT null");

    struct Case {
        const char *what;
        const char *press;        // the page handler's choice, "null" for the host's own
        bool from_corner;         // press 5 px inside the bottom-right corner, else at 300,400
        int dx, dy;               // pointer travel while the button is down
        bool resizes;             // the travel changes the size, not the position
    };
    const Case cases[] = {
        {"start_window_move", "'Move'", false, 120, 40, false},
        {"drag region", "null", false, -90, -70, false},
        {"start_window_resize SouthEast", "'SouthEast'", true, -200, -100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(session.run(std::string("window.__press = ") + c.press + "; return null;"), "RESULT null");
        const Geometry start = geometry_of(x, w);
        const Geometry want = c.resizes ? Geometry{start.x, start.y, start.width + c.dx, start.height + c.dy}
                                        : Geometry{start.x + c.dx, start.y + c.dy, start.width, start.height};
        const int px = start.x + (c.from_corner ? start.width - 5 : 300);
        const int py = start.y + (c.from_corner ? start.height - 5 : 400);
        // Off the screen the pointer would stop at the edge and the travel would come out short.
        ASSERT_LT(px, DisplayWidth(x, DefaultScreen(x)));
        ASSERT_LT(py, DisplayHeight(x, DefaultScreen(x)));

        pointer_to(x, px, py);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XSync(x, False);
        // The press goes through the page (and, for the host's own handler, the first travel past
        // the drag threshold) to the window manager, which moves the window as the pointer moves
        // (it never does while the program keeps the pointer). Travel to the end point in steps, as
        // a hand would, and keep the pointer busy there until the window has followed.
        const std::string presses = "RESULT " + std::to_string(&c - cases + 1);
        EXPECT_TRUE(wait_until([&] { return session.run("return window.__presses") == presses; }));
        std::this_thread::sleep_for(200ms);
        for (int step = 1; step <= 10; ++step) {
            pointer_to(x, px + c.dx * step / 10, py + c.dy * step / 10);
            std::this_thread::sleep_for(20ms);
        }
        const bool followed = wait_until([&] {
            pointer_to(x, px + c.dx + 1, py + c.dy);
            std::this_thread::sleep_for(20ms);
            pointer_to(x, px + c.dx, py + c.dy);
            std::this_thread::sleep_for(20ms);
            return geometry_of(x, w) == want;
        });
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
        EXPECT_TRUE(followed) << "window: " << geometry_of(x, w) << ", wanted " << want
                              << "; page answers: " << session.run("return window.__answers")
                              << "; program: " << session.app().stderr_text();
        if (!followed) continue;
        // The release ends the drag: further travel leaves the window where it is.
        pointer_to(x, px + c.dx + 40, py + c.dy + 30);
        std::this_thread::sleep_for(300ms);
        pointer_to(x, px + c.dx + 50, py + c.dy + 40);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(geometry_of(x, w), want);
    }
    // The page's own handler got its answers: one move and one resize.
    EXPECT_EQ(session.run("return window.__answers"), "RESULT [null,null]");
    wm->stop();
}

// Outside addresses go to the desktop's default handler; no second window opens.
TEST_F(X11Test, OutsideAddressesGoToTheDefaultHandler) {
    // A default handler for https and mailto that writes down what it was given.
    const auto opened = session.home() / "opened";
    const auto handler = session.home() / "handler.sh";
    std::filesystem::create_directories(session.home() / "data" / "applications");
    std::filesystem::create_directories(session.home() / "config");
    {
        std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        std::ofstream(session.home() / "data" / "applications" / "dovrel-test-handler.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" << handler.string()
            << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n";
        std::ofstream(session.home() / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/https=dovrel-test-handler.desktop\n"
            << "x-scheme-handler/mailto=dovrel-test-handler.desktop\n";
    }
    start_probe();
    EXPECT_EQ(session.run("return window.open('https://example.com/pull/4', '_blank') === null"), "RESULT true");
    EXPECT_EQ(session.run("return window.open('mailto:someone@example.com') === null"), "RESULT true");
    EXPECT_EQ(session.run("return window.open('file:///etc/passwd') === null"), "RESULT true");
    EXPECT_TRUE(wait_until([&] {
        std::ifstream in(opened);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all == "https://example.com/pull/4\nmailto:someone@example.com\n";
    }, 10s));
    EXPECT_EQ(session.run("return location.href"), "RESULT \"dovrel://app/index.html\"");
    // Still one window of ours.
    int windows = 0;
    Window root = DefaultRootWindow(session.x()), parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(session.x(), root, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        XClassHint hint{};
        if (XGetWindowAttributes(session.x(), children[i], &a) && a.map_state == IsViewable && a.width > 1 &&
            XGetClassHint(session.x(), children[i], &hint)) {
            windows += hint.res_class && std::string(hint.res_class) == "dovrel-work";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children) XFree(children);
    EXPECT_EQ(windows, 1);
}

// A page of another origin, served from this test over HTTP.
class OtherOrigin {
public:
    OtherOrigin() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 100) <= 0) continue;
                int c = accept(fd_, nullptr, nullptr);
                if (c < 0) continue;
                char buf[4096];
                (void)!read(c, buf, sizeof buf);
                const std::string body = "<!doctype html><title>elsewhere</title><p>another origin</p>";
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                (void)!write(c, reply.data(), reply.size());
                close(c);
            }
        });
    }
    ~OtherOrigin() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(X11Test, PagesOfOtherOriginsGetNoBridge) {
    OtherOrigin elsewhere;
    start_probe();
    EXPECT_EQ(session.run("return '__DOVREL_HOST__' in window"), "RESULT true");
    // Our page's own world holds no channel to the host: only the bridge object does.
    EXPECT_EQ(session.run("return typeof (window.webkit && window.webkit.messageHandlers)"), "RESULT \"undefined\"");
    session.run("location.href = '" + elsewhere.url() + "'; return null;");
    EXPECT_TRUE(wait_until([&] { return session.run("return document.title") == "RESULT \"elsewhere\""; }, 10s));
    EXPECT_EQ(session.run("return '__DOVREL_HOST__' in window"), "RESULT false");
    EXPECT_EQ(session.run("return typeof (window.webkit && window.webkit.messageHandlers)"), "RESULT \"undefined\"");
}
