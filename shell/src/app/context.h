// Everything the application needs before the host starts: identity, the
// window configuration and the embedded files, checked once.
#pragma once

#include "app/embedded_files.h"
#include "app/window_config.h"

#include <span>
#include <string>

namespace dovrel::app {

struct Context {
    const WindowConfig *window = nullptr;
    std::span<const EmbeddedFile> files;
};

struct ContextOrError {
    Context context;
    std::string error;  // empty on success
};

// Builds the context on its own thread with an 8 MiB stack and waits for it.
ContextOrError build_context();

}  // namespace dovrel::app
