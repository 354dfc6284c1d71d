// The engine's work source: a GLib source on the default main context that
// runs tasks posted from any thread. Like the engine it stands in for, its
// prepare step answers "not ready, time-out 0" when there is nothing to do;
// the shell wraps that prepare so the idle process sleeps instead of polling.
#include "dovrel_engine.h"

#include <glib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

struct Task {
    dovrel_engine_task fn;
    void *data;
};

struct Queue {
    std::mutex lock;
    std::deque<Task> ready;
    std::multimap<Clock::time_point, Task> delayed;
};

Queue &queue() {
    static Queue q;
    return q;
}

constexpr int kWorkSourcePriority = 200;  // G_PRIORITY_DEFAULT_IDLE
GSource *g_work_source = nullptr;
guint g_work_source_id = 0;

// Moves due delayed tasks to the ready list; returns the milliseconds until
// the next delayed task, or -1 when there is none. Caller holds the lock.
int promote_due_tasks(Queue &q) {
    auto now = Clock::now();
    while (!q.delayed.empty() && q.delayed.begin()->first <= now) {
        q.ready.push_back(q.delayed.begin()->second);
        q.delayed.erase(q.delayed.begin());
    }
    if (q.delayed.empty()) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(q.delayed.begin()->first - now);
    return static_cast<int>(std::max<long long>(1, wait.count()));
}

gboolean work_prepare(GSource *, gint *timeout) {
    Queue &q = queue();
    std::lock_guard guard(q.lock);
    int next = promote_due_tasks(q);
    if (!q.ready.empty()) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = next > 0 ? next : 0;
    return FALSE;
}

gboolean work_check(GSource *) {
    Queue &q = queue();
    std::lock_guard guard(q.lock);
    promote_due_tasks(q);
    return !q.ready.empty();
}

gboolean work_dispatch(GSource *, GSourceFunc, gpointer) {
    std::deque<Task> batch;
    {
        Queue &q = queue();
        std::lock_guard guard(q.lock);
        batch.swap(q.ready);
    }
    for (const Task &t : batch) t.fn(t.data);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_work_funcs = {work_prepare, work_check, work_dispatch, nullptr, nullptr, nullptr};

}  // namespace

extern "C" {

DOVREL_ENGINE_API int dovrel_engine_initialize(void) {
    if (g_work_source) return 1;
    g_work_source = g_source_new(&g_work_funcs, sizeof(GSource));
    g_source_set_priority(g_work_source, kWorkSourcePriority);
    g_source_set_name(g_work_source, "dovrel engine work");
    g_work_source_id = g_source_attach(g_work_source, g_main_context_default());
    return 1;
}

DOVREL_ENGINE_API unsigned dovrel_engine_work_source_id(void) { return g_work_source_id; }

DOVREL_ENGINE_API void dovrel_engine_post_task(dovrel_engine_task fn, void *data) {
    {
        Queue &q = queue();
        std::lock_guard guard(q.lock);
        q.ready.push_back({fn, data});
    }
    g_main_context_wakeup(g_main_context_default());
}

DOVREL_ENGINE_API void dovrel_engine_post_delayed_task(dovrel_engine_task fn, void *data,
                                                       unsigned delay_ms) {
    {
        Queue &q = queue();
        std::lock_guard guard(q.lock);
        q.delayed.emplace(Clock::now() + std::chrono::milliseconds(delay_ms), Task{fn, data});
    }
    g_main_context_wakeup(g_main_context_default());
}

}  // extern "C"
