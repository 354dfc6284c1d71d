/*
 * Finds the engine's source on a GLib context and swaps its function table for a copy in which
 * only prepare differs. The scan knows the source by its priority and by the library its prepare
 * function lives in. From then on GLib calls wrapped_prepare, which reaches the original through
 * the pointer stored behind the copied table.
 */
#include "mainloop/work_source_adjust.h"

#include <dlfcn.h>

#include <cstring>

namespace dovrel::mainloop {

namespace {

// Seven words: GLib's six function slots, then the engine's own table.
struct WrappedFuncs {
    // Must stay first: source_funcs points here, and engine_funcs casts that pointer back to the
    // whole struct.
    GSourceFuncs funcs;
    const GSourceFuncs *engine;
};
static_assert(sizeof(WrappedFuncs) == 7 * sizeof(void *));

// Valid only for a source that wrap() has changed; another source's table has no such pointer
// behind it.
const GSourceFuncs *engine_funcs(GSource *source) {
    return reinterpret_cast<const WrappedFuncs *>(source->source_funcs)->engine;
}

void wrap(GSource *source) {
    // Never freed: the source may outlive any owner we could give it.
    auto *table = g_new0(WrappedFuncs, 1);
    const GSourceFuncs *engine = source->source_funcs;
    table->funcs.prepare = wrapped_prepare;
    table->funcs.check = engine->check;
    table->funcs.dispatch = engine->dispatch;
    table->funcs.finalize = engine->finalize;
    table->funcs.closure_callback = engine->closure_callback;
    table->funcs.closure_marshal = engine->closure_marshal;
    table->engine = engine;
    source->source_funcs = &table->funcs;
}

}  // namespace

bool is_engine_library_name(std::string_view file_name) {
    constexpr std::string_view kName = "libcef.so";
    // The slash is part of the suffix, so "/opt/notlibcef.so" does not match.
    constexpr std::string_view kSuffix = "/libcef.so";
    return file_name == kName || (file_name.size() >= kSuffix.size() && file_name.ends_with(kSuffix));
}

gboolean wrapped_prepare(GSource *source, gint *timeout) {
    const GSourceFuncs *engine = engine_funcs(source);
    if (!engine->prepare) return FALSE;
    gboolean ready = engine->prepare(source, timeout);
    if (!timeout || ready) return ready;
    // Only a zero is changed; a time-out of 5 ms passes through as the engine set it.
    if (*timeout == 0 && g_main_depth() == 0) *timeout = -1;
    return FALSE;
}

unsigned adjust_engine_work_source(GMainContext *context, std::FILE *err) {
    // Ids are handed out in increasing order: everything attached before the
    // probe has a smaller id.
    GSource *probe = g_idle_source_new();
    // The probe is destroyed before it can run; only its id matters. If it gets 7, the ids 1 to 6
    // are looked up, and gaps left by removed sources are skipped.
    guint probe_id = g_source_attach(probe, context);
    g_source_destroy(probe);
    g_source_unref(probe);

    unsigned count = 0;
    for (guint id = 1; probe_id >= 2 && id < probe_id; ++id) {
        GSource *source = g_main_context_find_source_by_id(context, id);
        if (!source) continue;
        if (g_source_get_priority(source) != kEngineSourcePriority) continue;
        const GSourceFuncs *funcs = source->source_funcs;
        if (!funcs || !funcs->prepare) continue;
        // Wrapped by an earlier call, so it is not counted again.
        if (funcs->prepare == wrapped_prepare) continue;
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void *>(funcs->prepare), &info) || !info.dli_fname) continue;
        if (!is_engine_library_name(info.dli_fname)) continue;
        wrap(source);
        ++count;
    }
    if (count != 1 && err)
        std::fprintf(err,
                     "dovrel-work: expected one Chromium work source on the main loop, found %u; "
                     "idle CPU may stay high\n",
                     count);
    return count;
}

}  // namespace dovrel::mainloop
