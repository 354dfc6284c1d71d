// Start-up timestamps, for finding where a slow start goes. Off unless
// DOVREL_TRACE_STARTUP is set; then each step prints one line on standard
// error: "dovrel-work: start-up <ms since the process began> <step>".
#pragma once

namespace dovrel::app {

void trace_startup(const char *step);

// The same with a detail after the step ("serving", "/index.html"), put together only while tracing.
void trace_startup(const char *step, const char *detail);

}  // namespace dovrel::app
