// Makes the engine's work source let the idle main loop sleep.
//
// The engine's GLib source answers "not ready, time-out 0" from its prepare
// step even when it has nothing to do, so the loop would poll again at once
// forever. We wrap that prepare: at the outermost loop level a zero time-out
// becomes "wait without limit" (the source wakes the context itself when
// work is posted). Nested loops keep the zero, where sleeping could stall
// the outer work.
#pragma once

#include <glib.h>

#include <cstdio>
#include <string_view>

namespace dovrel::mainloop {

inline constexpr int kEngineSourcePriority = 200;

// True for "libcef.so" itself or a path ending in "/libcef.so".
bool is_engine_library_name(std::string_view file_name);

// Finds the engine's work source(s) on `context` and wraps their prepare
// function. Returns how many were wrapped; a count other than 1 is reported
// on `err`.
unsigned adjust_engine_work_source(GMainContext *context, std::FILE *err = stderr);

// The wrapper itself, so callers can tell a wrapped source.
gboolean wrapped_prepare(GSource *source, gint *timeout);

}  // namespace dovrel::mainloop
