// dovrel-work: the Dovrel Dore desktop program, and every engine sub-process.
#include "app/context.h"
#include "app/identity.h"
#include "app/roles.h"
#include "app/startup_trace.h"
#include "chrome/window_chrome.h"
#include "dovrel_engine.h"
#include "host/host.h"
#include "mainloop/work_source_adjust.h"

#include <glib.h>

#include <cstdio>

#ifdef DOVREL_PROBE
#include "probe_driver.h"
#endif

namespace {

// Exit status when the program cannot start in its role.
constexpr int kFatal = 101;

// The version is compared before the engine is given control, because the library found at run
// time may differ from the header this program was compiled with.
int run_sub_process(int argc, char **argv) {
    const int version = dovrel_engine_api_version();
    if (version != DOVREL_ENGINE_API_VERSION) {
        std::fprintf(stderr, "dovrel-work: the browser engine library has API version %d, this program needs %d\n",
                     version, DOVREL_ENGINE_API_VERSION);
        return kFatal;
    }
    dovrel_engine_execute_process(argc, argv);
    return 0;  // whatever the engine reports
}

int run_application() {
    dovrel::app::trace_startup("main");
    auto context = dovrel::app::build_context();
    if (!context.error.empty()) {
        std::fprintf(stderr, "dovrel-work: error while running %s: cannot build the application context: %s\n",
                     dovrel::app::kProductName, context.error.c_str());
        return kFatal;
    }
    // A host without a value is the failure case; `error` then holds the reason that is printed.
    auto created = dovrel::host::Host::create();
    if (!created.host) {
        std::fprintf(stderr, "dovrel-work: error while running %s: %s\n", dovrel::app::kProductName,
                     created.error.c_str());
        return kFatal;
    }
    dovrel::host::Host &host = *created.host;
    auto chrome = dovrel::chrome::WindowChrome::create(host);
    // Registered before run() shows the page, so that its first calls find their commands.
    chrome->register_commands(host.bridge());

    host.on_ready([chrome] {
#ifndef DOVREL_NO_WORK_SOURCE_ADJUST
        // The scan sees only sources already attached to the default context, so it waits for the
        // native window rather than running straight after create().
        dovrel::mainloop::adjust_engine_work_source(g_main_context_default());
#endif
        chrome->initialise_x11();
    });
#ifdef DOVREL_PROBE
    dovrel::probe::install(host, *chrome);
#endif
    host.run();
    host.bridge().drain();  // no command may outlive the chrome it uses
    return 0;
}

}  // namespace

// The role is settled first, so a sub-process returns without building the application context or
// initialising GTK through the host.
int main(int argc, char **argv) {
    if (dovrel::app::role_for(argc, argv) == dovrel::app::Role::SubProcess) return run_sub_process(argc, argv);
    return run_application();
}
