// Work another thread queues for the main thread runs with the window it was queued on, and never
// once that window is gone: a bridge command finishing on a worker may queue work for a window the
// user has just closed. The host is made in this process, on its own X server.
#include <gtest/gtest.h>

#include "dovrel_engine.h"
#include "host/host.h"
#include "session.h"

#include <glib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using dovrel::host::Host;
using dovrel::testing::Session;

// Runs the main loop until everything queued before this call has run (the queue is in order).
void run_queued_tasks() {
    static std::atomic<bool> reached;
    reached = false;
    dovrel_engine_post_task([](void *) { reached = true; }, nullptr);
    while (!reached) g_main_context_iteration(nullptr, TRUE);
}

TEST(MainThreadTasks, RunWithTheirWindowAndAreDroppedOnceItIsGone) {
    Session session;
    std::string why;
    ASSERT_TRUE(session.start_x(why)) << why;
    // The host's folders go under the session's temporary home, never the user's.
    setenv("DISPLAY", session.display_name().c_str(), 1);
    setenv("XDG_DATA_HOME", (session.home() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (session.home() / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (session.home() / "config").c_str(), 1);
    setenv("GTK_A11Y", "none", 1);

    for (bool close_first : {false, true}) {
        SCOPED_TRACE(close_first ? "the window closes before the loop runs" : "the window stays");
        auto made = Host::create();
        ASSERT_TRUE(made.host) << made.error;
        const dovrel::host::Window *window = made.host.get();
        std::atomic<int> runs{0};
        std::atomic<const dovrel::host::Window *> ran_with{nullptr};
        // Queued from a worker thread, as a bridge command's answer would be.
        std::thread([&, host = made.host.get()] {
            host->run_on_main([&](dovrel::host::Window &w) {
                runs += 1;
                ran_with = &w;
            });
        }).join();
        if (close_first) made.host.reset();
        run_queued_tasks();
        if (close_first) {
            EXPECT_EQ(runs, 0) << "a task ran with a window that no longer exists";
        } else {
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(ran_with.load(), window);
        }
    }
}

}  // namespace
