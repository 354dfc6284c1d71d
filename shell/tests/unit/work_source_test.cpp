/*
 * Checks the change that lets the main loop sleep instead of spinning. adjust_engine_work_source
 * scans a context for the engine's GLib source, puts wrapped_prepare in place of its prepare
 * function and returns how many sources it wrapped. At top level the wrapper turns "not ready,
 * time-out 0" into -1; in nested loops, for ready answers and for positive time-outs the engine's
 * answer stands. The tests work on the default context, and those expecting a count of 1 need an
 * engine source not yet wrapped.
 */
#include "captured_text.h"
#include "mainloop/work_source_adjust.h"

#include "dovrel_engine.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using dovrel::testing::CapturedText;

using dovrel::mainloop::adjust_engine_work_source;
using dovrel::mainloop::is_engine_library_name;
using dovrel::mainloop::wrapped_prepare;


// Null when the default context has no source with that id. GLib hands out no new reference here,
// so callers must not unref it.
GSource *engine_source() {
    return g_main_context_find_source_by_id(g_main_context_default(), dovrel_engine_work_source_id());
}

// Asks the source's prepare function directly, without running the loop. The odd starting value
// shows up in a failure if prepare never sets the time-out.
gint prepare_timeout(GSource *source, gboolean *ready) {
    gint timeout = 12345;
    *ready = source->source_funcs->prepare(source, &timeout);
    return timeout;
}

// For tests that only need a task to be pending, not to do anything.
void noop(void *) {}

// Only the last part of the path counts, and it must be exactly "libcef.so": a version suffix or a
// longer name such as "mylibcef.so" is refused.
TEST(EngineLibraryName, FileNameRule) {
    const std::pair<const char *, bool> cases[] = {
        {"libcef.so", true},
        {"/opt/dovrel/libcef.so", true},
        {"./libcef.so", true},
        {"/libcef.so", true},
        {"libcef.so.1", false},
        {"/opt/dovrel/libcef.so.115", false},
        {"mylibcef.so", false},
        {"/opt/x-libcef.so", false},
        {"libcef.s", false},
        {"", false},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(is_engine_library_name(name), expected) << name;
}

// The state before wrapping: not ready, yet with a time-out of 0, so poll returns at once and an
// idle loop keeps turning.
TEST(WorkSource, TheEngineAloneIdlesWithTimeoutZero) {
    ASSERT_TRUE(dovrel_engine_initialize());
    GSource *source = engine_source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(g_source_get_priority(source), 200);
    gboolean ready;
    EXPECT_EQ(prepare_timeout(source, &ready), 0);
    EXPECT_FALSE(ready);
}

TEST(WorkSource, WrapsTheEngineSourceOnceAndSilently) {
    ASSERT_TRUE(dovrel_engine_initialize());
    CapturedText err;
    // One source wrapped is the expected result, so nothing is printed.
    EXPECT_EQ(adjust_engine_work_source(g_main_context_default(), err.file()), 1u);
    EXPECT_EQ(err.text(), "");
    GSource *source = engine_source();
    EXPECT_EQ(source->source_funcs->prepare, wrapped_prepare);
    gboolean ready;
    EXPECT_EQ(prepare_timeout(source, &ready), -1);  // top level: sleep until woken
    EXPECT_FALSE(ready);

    // A second scan finds it already wrapped, counts 0 and says so.
    CapturedText again;
    EXPECT_EQ(adjust_engine_work_source(g_main_context_default(), again.file()), 0u);
    EXPECT_EQ(again.text(),
              "dovrel-work: expected one Chromium work source on the main loop, found 0; idle CPU may stay high\n");
    EXPECT_EQ(source->source_funcs->prepare, wrapped_prepare);
}

TEST(WorkSource, NestedLoopsKeepTheZero) {
    ASSERT_TRUE(dovrel_engine_initialize());
    ASSERT_EQ(adjust_engine_work_source(g_main_context_default(), nullptr), 1u);
    // Neither starting value can come from the callback, so the checks below show that it ran.
    struct Seen {
        gint timeout = 999;
        int depth = -1;
    } seen;
    // Inside a dispatched callback g_main_depth() is 1, where outside it is 0. Asking prepare from
    // here therefore stands for a nested loop, in which the 0 must not become -1.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto *s = static_cast<Seen *>(data);
            s->depth = g_main_depth();
            gboolean ready;
            s->timeout = prepare_timeout(engine_source(), &ready);
            return G_SOURCE_REMOVE;
        },
        &seen, nullptr);
    while (seen.depth < 0) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(seen.depth, 1);
    EXPECT_EQ(seen.timeout, 0);
}

TEST(WorkSource, ReadyAnswersAndPositiveTimeoutsAreKept) {
    ASSERT_TRUE(dovrel_engine_initialize());
    ASSERT_EQ(adjust_engine_work_source(g_main_context_default(), nullptr), 1u);
    GSource *source = engine_source();
    gboolean ready;

    // A delayed task makes the engine name a real time-out. The range allows up to a second to
    // pass between posting and asking.
    dovrel_engine_post_delayed_task(noop, nullptr, 5000);
    gint timeout = prepare_timeout(source, &ready);
    EXPECT_FALSE(ready);
    EXPECT_GT(timeout, 4000);
    EXPECT_LE(timeout, 5000);

    // Now the source is ready, so its 0 stays even at top level; -1 is only for a source with
    // nothing to do.
    dovrel_engine_post_task(noop, nullptr);
    timeout = prepare_timeout(source, &ready);
    EXPECT_TRUE(ready);
    EXPECT_EQ(timeout, 0);  // as the engine set it, not -1
}

TEST(WorkSource, PostedTasksRunFromTheLoopAfterWrapping) {
    ASSERT_TRUE(dovrel_engine_initialize());
    ASSERT_EQ(adjust_engine_work_source(g_main_context_default(), nullptr), 1u);
    // Static, because the posted task is a plain function pointer and its lambda can't capture.
    static std::atomic<bool> ran{false};
    std::thread poster([] {
        // Gives the loop time to go to sleep first, so the test covers the wake-up and not just a
        // task already waiting.
        g_usleep(50000);
        dovrel_engine_post_task([](void *) { ran = true; }, nullptr);
    });
    // Blocks in poll (time-out -1) until the poster wakes the context.
    while (!ran) g_main_context_iteration(nullptr, TRUE);
    // A std::thread destroyed while still joinable ends the program.
    poster.join();
    EXPECT_TRUE(ran);
}

// Gives the same idle answer as the unwrapped engine source, so the answer alone can't tell the
// two apart.
gboolean local_prepare(GSource *, gint *timeout) {
    *timeout = 0;
    return FALSE;
}
gboolean local_check(GSource *) { return FALSE; }
gboolean local_dispatch(GSource *, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
// Kept at file scope because the source stores a pointer to this table and the test compares that
// pointer.
GSourceFuncs local_funcs = {local_prepare, local_check, local_dispatch, nullptr, nullptr, nullptr};

// All three sources have priority 200, so priority can't be what picks the engine's; what differs
// is the library that holds each prepare function.
TEST(WorkSource, SourcesOfOtherLibrariesAreLeftAlone) {
    ASSERT_TRUE(dovrel_engine_initialize());
    // Priority 200, prepare in this test program: not the engine's.
    GSource *local = g_source_new(&local_funcs, sizeof(GSource));
    g_source_set_priority(local, 200);
    g_source_attach(local, g_main_context_default());
    // Priority 200, prepare in GLib.
    GSource *timer = g_timeout_source_new_seconds(60);
    g_source_set_priority(timer, 200);
    g_source_attach(timer, g_main_context_default());
    const GSourceFuncs *timer_funcs = timer->source_funcs;

    CapturedText err;
    // Exactly one of the three is wrapped, and the unchanged pointers below show it was neither of
    // these two.
    EXPECT_EQ(adjust_engine_work_source(g_main_context_default(), err.file()), 1u);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(local->source_funcs, &local_funcs);
    EXPECT_EQ(timer->source_funcs, timer_funcs);
    // Destroying takes the source off the default context, and unref then drops the reference its
    // creation gave this test.
    g_source_destroy(local);
    g_source_unref(local);
    g_source_destroy(timer);
    g_source_unref(timer);
}

// Holds only in a process where no earlier test started the engine. Finding none is reported on
// the stream, not treated as fatal.
TEST(WorkSource, NoEngineSourceCountsZero) {
    // Engine not initialised in this process: nothing qualifies.
    CapturedText err;
    EXPECT_EQ(adjust_engine_work_source(g_main_context_default(), err.file()), 0u);
    EXPECT_EQ(err.text(),
              "dovrel-work: expected one Chromium work source on the main loop, found 0; idle CPU may stay high\n");
}

}  // namespace
