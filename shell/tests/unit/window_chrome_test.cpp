/*
 * Drives WindowChrome over a FakeWindow, which has no X11 window and only stores tasks meant for
 * the main thread. Calls go in directly or as JSON through a Bridge, and the results are read from
 * corner_radius(), the captured error text and main_tasks. Window and CapturedText are declared
 * before the chrome that uses them, so they are destroyed after it.
 */
#include "captured_text.h"
#include "chrome/window_chrome.h"

#include "fake_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <string>

namespace {

using dovrel::testing::CapturedText;

using dovrel::chrome::Direction;
using dovrel::chrome::WindowChrome;


// The steps share one chrome, so each refused value must leave the last accepted one: after 64,
// the values 64.5, -1, NaN and infinity all still read 64. Zero is accepted and is not taken as
// "unset".
TEST(SetCornerRadius, KeepsOnlyAcceptedValues) {
    FakeWindow window;
    auto chrome_ptr = WindowChrome::create(window);
    WindowChrome &chrome = *chrome_ptr;
    EXPECT_EQ(chrome.corner_radius(), 14);
    struct Step {
        double value;
        double after;
    } steps[] = {{64, 64},
                 {64.5, 64},
                 {-1, 64},
                 {std::nan(""), 64},
                 {std::numeric_limits<double>::infinity(), 64},
                 {0, 0},
                 {15, 15}};
    for (const Step &s : steps) {
        chrome.set_corner_radius(s.value);
        EXPECT_EQ(chrome.corner_radius(), s.after) << "after " << s.value;
    }
    // No X11, so no shape applier: nothing was handed to the main thread.
    EXPECT_TRUE(window.main_tasks.empty());
}

// The page can't tell an ignored radius from an accepted one: both answer ok with null.
TEST(SetCornerRadius, ThroughTheBridgeAnswersNullEvenWhenIgnored) {
    FakeWindow window;
    auto chrome_ptr = WindowChrome::create(window);
    WindowChrome &chrome = *chrome_ptr;
    dovrel::host::Bridge bridge("dovrel://app");
    chrome.register_commands(bridge);
    // JSON has no NaN or Infinity, so those two arrive wrapped in an object.
    for (const char *radius : {"64.5", "-1", "{\"$dovrelNumber\":\"NaN\"}", "{\"$dovrelNumber\":\"Infinity\"}", "20"}) {
        // A promise takes one answer only, so each call needs a new one. Waiting on its future
        // works whether the bridge answers at once or from another thread, and keeps the captured
        // reference valid until then.
        std::promise<std::pair<bool, std::string>> answer;
        bridge.handle("dovrel://app", std::string("{\"cmd\":\"set_corner_radius\",\"args\":{\"radius\":") + radius + "}}",
                      [&](bool ok, const std::string &text) { answer.set_value({ok, text}); });
        auto [ok, text] = answer.get_future().get();
        EXPECT_TRUE(ok) << radius;
        EXPECT_EQ(text, "null") << radius;
    }
    // Only the last value was in range; the four before it left no trace.
    EXPECT_EQ(chrome.corner_radius(), 20);
}

TEST(WindowChrome, UnloadableX11LeavesTheChromeInert) {
    FakeWindow window;
    CapturedText err;
    auto chrome_ptr = WindowChrome::create(window, err.file());
    WindowChrome &chrome = *chrome_ptr;
    // The first library can't be loaded, so there is no connection even where the second exists.
    chrome.initialise_x11("libX11-not-here.so.6", "libXext.so.6");
    EXPECT_FALSE(chrome.has_x11());
    // Three calls but two messages: drag and resize report the missing connection, while the menu
    // request does nothing and says nothing.
    chrome.start_drag(Direction::Move, 10, 10);
    chrome.start_window_resize("SouthEast", 10, 10);
    chrome.show_window_menu(10, 10);
    EXPECT_EQ(err.text(),
              "dovrel-work: cannot Move the window: there is no X11 connection (is this a Wayland-only session?)\n"
              "dovrel-work: cannot SouthEast the window: there is no X11 connection (is this a Wayland-only "
              "session?)\n");
    EXPECT_TRUE(window.main_tasks.empty());
}

// Names match exactly, case included, and "Move" is a direction but not an edge. X11 was never
// initialised here, yet the messages speak of the edge, so the name is checked before the
// connection.
TEST(WindowChrome, UnknownEdgesAreReportedAndNothingElseHappens) {
    FakeWindow window;
    CapturedText err;
    auto chrome_ptr = WindowChrome::create(window, err.file());
    WindowChrome &chrome = *chrome_ptr;
    for (const char *edge : {"north", "Move", "", "SOUTH"}) chrome.start_window_resize(edge, 1, 1);
    EXPECT_EQ(err.text(),
              "dovrel-work: cannot resize the window from an edge called north\n"
              "dovrel-work: cannot resize the window from an edge called Move\n"
              "dovrel-work: cannot resize the window from an edge called \n"
              "dovrel-work: cannot resize the window from an edge called SOUTH\n");
    EXPECT_TRUE(window.main_tasks.empty());
}

// Compared as text, so the order of members and the lack of spaces count.
TEST(WindowChrome, ShellInfoHasItsMembersInOrder) {
    EXPECT_EQ(WindowChrome::shell_info(),
              "{\"kind\":\"desktop\",\"engine\":\"chromium\",\"shellVersion\":\"0.1.0\",\"os\":\"linux\","
              "\"arch\":\"x86_64\"}");
}

TEST(Directions, EdgesByExactName) {
    using dovrel::chrome::edge_named;
    using dovrel::chrome::direction_code;
    // Codes run clockwise from the top left corner, 0 to 7, as in the _NET_WM_MOVERESIZE message.
    const std::pair<const char *, long> edges[] = {{"NorthWest", 0}, {"North", 1}, {"NorthEast", 2},
                                                   {"East", 3},      {"SouthEast", 4}, {"South", 5},
                                                   {"SouthWest", 6}, {"West", 7}};
    for (auto [name, code] : edges) {
        auto d = edge_named(name);
        // Must hold before `d` is dereferenced below.
        ASSERT_TRUE(d) << name;
        EXPECT_EQ(direction_code(*d), code);
        EXPECT_EQ(dovrel::chrome::direction_name(*d), name);
    }
    EXPECT_EQ(direction_code(Direction::Move), 8);
    // Move has a code but can't be reached by edge name, so a resize request never turns into a
    // move.
    EXPECT_FALSE(edge_named("Move"));
    EXPECT_FALSE(edge_named("northWest"));
}

}  // namespace
