// The client's title bar under openbox, pressed with the X server's test extension as a mouse
// would: a press and drag moves the window, a double press toggles maximize, and a click is only a
// click (the window stays put and the next press reaches the page).
#include <gtest/gtest.h>

#include "app/embedded_files.h"
#include "openbox.h"

#include <X11/Xlib.h>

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
        // the primary presses that reach the page (pointer events are never held back by the
        // client's gestures).
        const std::string found = session.run(R"JS(
          const bar = await new Promise((resolve) => {
            const look = () => {
              const el = document.querySelector('.tbar[data-drag-region="deep"]');
              if (el && el.getBoundingClientRect().width > 0) resolve(el); else setTimeout(look, 50);
            };
            look();
          });
          window.__presses = 0;
          window.addEventListener('pointerdown', (e) => { if (e.button === 0) window.__presses += 1; }, true);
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
    int presses() {
        const std::string r = session.run("return window.__presses");
        return r.starts_with("RESULT ") ? std::stoi(r.substr(7)) : -1;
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
        });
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

TEST_F(TitleBar, DoublePressTogglesMaximize) {
    ASSERT_FALSE(maximized());
    for (bool want : {true, false}) {
        SCOPED_TRACE(want ? "maximize" : "restore");
        click(40ms, 2);
        EXPECT_TRUE(wait_until([&] { return maximized() == want; }));
        std::this_thread::sleep_for(600ms);  // past the double-click time: the next pair starts afresh
    }
}

// After a plain click the window has not moved, the pointer is nobody's, and a drag a second later
// moves the window; both presses reach the page. A click released within a few milliseconds is no
// different: the window never goes on following the pointer.
TEST_F(TitleBar, AClickIsOnlyAClick) {
    int sign = 1;
    for (auto hold : {80ms, 2ms}) {
        SCOPED_TRACE("held " + std::to_string(hold.count()) + " ms");
        sign = -sign;  // there and back: openbox holds windows at the screen's edges
        const int before = presses();
        const Geometry start = geometry_of(x, w);
        click(hold);
        EXPECT_TRUE(wait_until([&] { return presses() == before + 1; }));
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
        EXPECT_TRUE(wait_until([&] { return presses() == before + 2; })) << presses() - before << " presses reached the page";
        // Whatever happened, start the next round with nobody holding the pointer.
        click(50ms);
        std::this_thread::sleep_for(600ms);
    }
}

}  // namespace
