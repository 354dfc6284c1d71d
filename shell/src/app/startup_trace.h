// Start-up timestamps, for finding where a slow start goes. Off unless
// DOVREL_TRACE_STARTUP is set; then each step prints one line on standard
// error: "dovrel-work: start-up <ms since the process began> <step>".
#pragma once

namespace dovrel::app {

void trace_startup(const char *step);

}  // namespace dovrel::app
