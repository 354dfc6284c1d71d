// The client's frame under openbox without a compositor: maximized and fullscreen it has square
// corners. And its title bar, pressed with the X server's test extension as a mouse
// would: a press and drag moves the window, a double press toggles maximize, and a click is only a
// click (the window stays put and the next press reaches the page).
#include <gtest/gtest.h>

#include "app/embedded_files.h"
#include "openbox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <iostream>
#include <sstream>

namespace {

using namespace dovrel::testing;
using namespace std::chrono_literals;

class TitleBar : public testing::Test {
protected:
    void SetUp() override {
        if (dovrel::app::embedded_files_are_placeholder()) GTEST_SKIP() << "no client build is embedded";
        std::string why;
        ASSERT_TRUE(session.start_x(why)) << why;
        wm = start_openbox(session);
        ASSERT_TRUE(wm) << "openbox did not start";
        x = session.x();
        ASSERT_TRUE(session.start_app(DOVREL_WORK_CLIENT_PROBE, why)) << why;
        started = true;
        w = session.app_window();
        ASSERT_NE(w, 0u);
        // A point of the sign-in screen's title bar that is bar and nothing else; and a count of
        // the clicks that reach the page (the client's gestures never hold those back).
        const std::string found = session.run(R"JS(
          const bar = await new Promise((resolve) => {
            const look = () => {
              const el = document.querySelector('.tbar[data-drag-region="deep"]');
              if (el && el.getBoundingClientRect().width > 0) resolve(el); else setTimeout(look, 50);
            };
            look();
          });
          window.__clicks = 0;
          document.addEventListener('click', (e) => { if (e.button === 0) window.__clicks += 1; });
          window.__downs = [];
          window.addEventListener('pointerdown', (e) => window.__downs.push(e.buttons), true);
          const r = bar.getBoundingClientRect();
          const y = Math.round(r.top + r.height / 2);
          for (let x = Math.round(r.left + r.width / 2); x < r.right; x += 4)
            if (document.elementFromPoint(x, y) === bar) return x + ' ' + y;
          return null;)JS", 20s);
        ASSERT_TRUE(found.starts_with("RESULT \"")) << found << session.app().stderr_text();
        std::istringstream(found.substr(8)) >> bar_x >> bar_y;
        // Let the window settle where openbox put it.
        std::this_thread::sleep_for(300ms);
    }
    void TearDown() override {
        if (started && HasFailure()) std::cerr << "The program said:\n" << session.app().stderr_text();
        if (wm) wm->stop();
    }

    // The bar point on the screen, from where the window is now.
    std::pair<int, int> on_bar() {
        const Geometry g = geometry_of(x, w);
        return {g.x + bar_x, g.y + bar_y};
    }
    int clicks() {
        const std::string r = session.run("return window.__clicks");
        return r.starts_with("RESULT ") ? std::stoi(r.substr(7)) : -1;
    }
    // The presses the page saw begin, as the pointer's buttons held with each ("1 1" for two presses of
    // the primary button alone).
    std::string pointer_downs() {
        const std::string r = session.run("return window.__downs.join(' ')");
        return r.starts_with("RESULT \"") ? r.substr(8, r.size() - 9) : r;
    }
    bool maximized() { return session.run("return await window.__DOVREL_HOST__.invoke('window_is_maximized')") == "RESULT true"; }

    // Press on the bar and travel (dx, dy) in small steps as a hand would, then keep the pointer
    // busy around the end point (the window manager moves the window on motion only) until the
    // window is where it should be or a few seconds have passed. The button stays down.
    bool drag(int dx, int dy, const Geometry &want) {
        auto [px, py] = on_bar();
        pointer_to(x, px, py);
        std::this_thread::sleep_for(100ms);
        button(x, true);
        for (int step = 1; step <= 20; ++step) {
            pointer_to(x, px + dx * step / 20, py + dy * step / 20);
            std::this_thread::sleep_for(25ms);
        }
        return wait_until([&] {
            pointer_to(x, px + dx + 1, py + dy);
            std::this_thread::sleep_for(20ms);
            pointer_to(x, px + dx, py + dy);
            std::this_thread::sleep_for(20ms);
            return geometry_of(x, w) == want;
        }, 10s);
    }
    // Clicks on the bar, `clicks` times: each press held `hold`, 60 ms between them. The X server
    // keeps the time (the test extension's delays), so a busy machine cannot stretch a double click.
    void click(std::chrono::milliseconds hold, int clicks = 1) {
        auto [px, py] = on_bar();
        pointer_to(x, px, py);
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < clicks; ++i) {
            XTestFakeButtonEvent(x, 1, True, i == 0 ? CurrentTime : 60);
            XTestFakeButtonEvent(x, 1, False, hold.count());
        }
        XSync(x, False);
    }

    Session session;
    bool started = false;
    std::unique_ptr<Child> wm;
    Display *x = nullptr;
    Window w = 0;
    int bar_x = 0, bar_y = 0;
};

TEST_F(TitleBar, PressAndDragMovesTheWindowAndTheReleaseEndsIt) {
    const Geometry start = geometry_of(x, w);
    const Geometry want{start.x + 120, start.y + 60, start.width, start.height};
    const bool followed = drag(120, 60, want);
    button(x, false);
    ASSERT_TRUE(followed) << "window: " << geometry_of(x, w) << ", wanted " << want << "; "
                          << session.app().stderr_text();
    auto [px, py] = on_bar();
    pointer_to(x, px + 40, py + 30);
    std::this_thread::sleep_for(300ms);
    pointer_to(x, px + 50, py + 40);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(geometry_of(x, w), want);
}

// The window manager's move ends with a release only the window manager sees. The page still makes
// no click of it, and the next press begins a pointer press there (a pointerdown with only the
// primary button held), a plain click as much as the drag that follows it.
TEST_F(TitleBar, ThePressAfterAMoveReachesThePage) {
    int sign = 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        sign = -sign;
        const Geometry start = geometry_of(x, w);
        const Geometry want{start.x + 90 * sign, start.y + 40 * sign, start.width, start.height};
        const std::string before = pointer_downs();
        const int clicked = clicks();
        const bool followed = drag(90 * sign, 40 * sign, want);
        button(x, false);
        ASSERT_TRUE(followed) << "window: " << geometry_of(x, w) << ", wanted " << want;
        const std::string pressed = before.empty() ? "1" : before + " 1";
        EXPECT_EQ(pointer_downs(), pressed) << "the press that began the move";
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(clicks(), clicked) << "a move is not a click";

        click(60ms);
        EXPECT_TRUE(wait_until([&] { return clicks() == clicked + 1; })) << "the click after the move";
        EXPECT_EQ(pointer_downs(), pressed + " 1") << "the press after the move began no pointer press";
        std::this_thread::sleep_for(1500ms);
    }
}

TEST_F(TitleBar, DoublePressTogglesMaximize) {
    ASSERT_FALSE(maximized());
    for (bool want : {true, false}) {
        SCOPED_TRACE(want ? "maximize" : "restore");
        click(40ms, 2);
        EXPECT_TRUE(wait_until([&] { return maximized() == want; }, 10s));
        // Well past the double-click time, which the toolkit measures with a timer on its main loop
        // (late on a busy machine): the next pair starts afresh.
        std::this_thread::sleep_for(1500ms);
    }
}

// After a plain click the page has its click, the window has not moved, the pointer is nobody's,
// and a drag a second later moves the window (so its press reached the page too). A click released
// within a few milliseconds is no different: the window never goes on following the pointer.
TEST_F(TitleBar, AClickIsOnlyAClick) {
    int sign = 1;
    for (auto hold : {80ms, 2ms}) {
        SCOPED_TRACE("held " + std::to_string(hold.count()) + " ms");
        sign = -sign;  // there and back: openbox holds windows at the screen's edges
        const int before = clicks();
        const Geometry start = geometry_of(x, w);
        click(hold);
        EXPECT_TRUE(wait_until([&] { return clicks() == before + 1; }));
        auto [px, py] = on_bar();
        for (int step = 1; step <= 10; ++step) {
            pointer_to(x, px + 15 * step, py + 8 * step);
            std::this_thread::sleep_for(30ms);
        }
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(geometry_of(x, w), start) << "the window followed the pointer after a click";
        std::this_thread::sleep_for(1s);

        const Geometry moved = geometry_of(x, w);
        const Geometry want{moved.x + 100 * sign, moved.y - 50 * sign, moved.width, moved.height};
        const bool followed = drag(100 * sign, -50 * sign, want);
        button(x, false);
        EXPECT_TRUE(followed) << "window: " << geometry_of(x, w) << ", wanted " << want;
        std::this_thread::sleep_for(1500ms);  // so the next click is not the second of a double click
    }
}

int shape_rectangle_count(Display *x, Window w) {
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(x, w, ShapeBounding, &count, &ordering);
    if (rects) XFree(rects);
    return count;
}

// What the screen shows at a point, as 0xRRGGBB.
unsigned long screen_pixel(Display *x, int rx, int ry) {
    XImage *image = XGetImage(x, DefaultRootWindow(x), rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// Maximized and fullscreen windows have no shape, so the frame's corners must be square too:
// without a compositor whatever the page leaves transparent shows black.
TEST_F(TitleBar, MaximizedAndFullscreenFramesHaveSquareCorners) {
    auto page = [&](const std::string &expression) { return session.run("return " + expression); };
    const std::string radius = "getComputedStyle(document.querySelector('.stage')).borderTopLeftRadius";
    ASSERT_EQ(page(radius), "RESULT \"15px\"");
    ASSERT_TRUE(wait_until([&] { return shape_rectangle_count(x, w) > 1; }));
    // The stage's own colour, as the screen shows it.
    const std::string rgb = page("getComputedStyle(document.querySelector('.stage')).backgroundColor");
    unsigned r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(rgb.c_str(), "RESULT \"rgb(%u, %u, %u)\"", &r, &g, &b), 3) << rgb;
    const unsigned long background = (r << 16) | (g << 8) | b;
    auto corners = [&] {
        const Geometry at = geometry_of(x, w);
        std::ostringstream out;
        for (auto [cx, cy] : {std::pair{0, 0}, {at.width - 1, 0}, {0, at.height - 1}, {at.width - 1, at.height - 1}})
            out << std::hex << screen_pixel(x, at.x + cx, at.y + cy) << " ";
        return out.str();
    };
    std::ostringstream want;
    for (int i = 0; i < 4; ++i) want << std::hex << background << " ";

    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    // As a pager or a key binding would ask openbox.
    auto set_fullscreen = [&](bool on) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = on ? 1 : 0;
        e.xclient.data.l[1] = static_cast<long>(fullscreen);
        e.xclient.data.l[3] = 1;
        XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(x, False);
    };
    struct Case {
        const char *what, *query;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"maximized", "window_is_maximized",
         [&](bool on) { session.run(std::string("return await window.__DOVREL_HOST__.invoke('") + (on ? "window_maximize" : "window_unmaximize") + "')"); }},
        {"fullscreen", "window_is_fullscreen", set_fullscreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string query = std::string("await window.__DOVREL_HOST__.invoke('") + c.query + "')";
        c.set(true);
        ASSERT_TRUE(wait_until([&] { return page(query) == "RESULT true"; }));
        EXPECT_TRUE(wait_until([&] { return page(radius) == "RESULT \"0px\""; }, 10s)) << page(radius);
        EXPECT_TRUE(wait_until([&] { return shape_rectangle_count(x, w) == 1; }));
        EXPECT_TRUE(wait_until([&] { return corners() == want.str(); }, 10s))
            << "corners " << corners() << "where the frame is " << want.str();
        c.set(false);
        ASSERT_TRUE(wait_until([&] { return page(query) == "RESULT false"; }));
        EXPECT_TRUE(wait_until([&] { return page(radius) == "RESULT \"15px\""; }, 10s)) << page(radius);
        EXPECT_TRUE(wait_until([&] { return shape_rectangle_count(x, w) > 1; }));
    }
}

}  // namespace
