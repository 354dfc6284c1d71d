// Version and sub-process entry of the browser engine library.
#include "dovrel_engine.h"

extern "C" {

DOVREL_ENGINE_API int dovrel_engine_api_version(void) { return DOVREL_ENGINE_API_VERSION; }

// WebKit runs its web, network and GPU processes from its own helper
// executables, so no process kind is ever run through this entry.
DOVREL_ENGINE_API int dovrel_engine_execute_process(int, char **) { return -1; }

}  // extern "C"
