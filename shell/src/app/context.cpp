/*
 * Looks up the start page among the embedded files, pairs them with the fixed window
 * configuration, and does so on a short-lived thread that writes its outcome through a pointer to
 * the caller's local variable.
 */
#include "app/context.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace dovrel::app {

namespace {

ContextOrError assemble() {
    Context c;
    c.window = &kMainWindow;
    c.files = embedded_files();
    auto page = std::find_if(c.files.begin(), c.files.end(),
                             [](const EmbeddedFile &f) { return f.path == "/index.html"; });
    if (page == c.files.end()) return {{}, "the embedded files hold no index.html"};
    return {c, {}};
}

void *assemble_thread(void *out) {
    *static_cast<ContextOrError *>(out) = assemble();
    return nullptr;
}

}  // namespace

ContextOrError build_context() {
    ContextOrError result;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8u << 20);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, assemble_thread, &result);
    pthread_attr_destroy(&attr);
    if (rc != 0) return {{}, std::string("cannot start the thread that builds it: ") + std::strerror(rc)};
    // The thread writes into `result` on this stack frame, so the join must come before the
    // return.
    pthread_join(thread, nullptr);
    return result;
}

}  // namespace dovrel::app
