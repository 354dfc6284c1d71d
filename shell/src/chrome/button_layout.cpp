#include "chrome/button_layout.h"

#include "host/gobject_ptr.h"

#include <gio/gio.h>

#include <memory>

namespace dovrel::chrome {

using host::GBytesPtr;
using host::GErrorPtr;
using host::GObjectPtr;

std::string trim_layout_text(std::string_view output) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!output.empty() && is_space(output.front())) output.remove_prefix(1);
    while (!output.empty() && is_space(output.back())) output.remove_suffix(1);
    while (!output.empty() && output.front() == '\'') output.remove_prefix(1);
    while (!output.empty() && output.back() == '\'') output.remove_suffix(1);
    return std::string(output);
}

namespace {

// One run of gsettings. Owned by the pending read (handed to GIO and taken
// back in `finished`, which GIO calls exactly once, also after a cancel);
// the timer is removed there, so it never outlives the run.
struct Reading {
    GObjectPtr<GSubprocess> process;
    GObjectPtr<GCancellable> cancel{g_cancellable_new()};
    GSource *timer = nullptr;  // owned
    std::function<void(std::optional<std::string>)> done;

    ~Reading() {
        if (!timer) return;
        g_source_destroy(timer);
        g_source_unref(timer);
    }

    static gboolean timed_out(gpointer data) {
        auto *self = static_cast<Reading *>(data);
        g_subprocess_force_exit(self->process.get());
        g_cancellable_cancel(self->cancel.get());
        return G_SOURCE_REMOVE;
    }

    static void finished(GObject *source, GAsyncResult *result, gpointer data) {
        std::unique_ptr<Reading> self(static_cast<Reading *>(data));
        GBytes *out_raw = nullptr;
        GError *error_raw = nullptr;
        const bool ok = g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &out_raw, nullptr, &error_raw);
        GBytesPtr out(out_raw);
        GErrorPtr error(error_raw);
        std::optional<std::string> answer;
        if (ok && g_subprocess_get_successful(G_SUBPROCESS(source))) {
            gsize size = 0;
            const char *bytes = out ? static_cast<const char *>(g_bytes_get_data(out.get(), &size)) : "";
            // A NUL is not valid here either: the whole output must be UTF-8 text.
            if (g_utf8_validate_len(bytes ? bytes : "", size, nullptr)) answer = trim_layout_text({bytes ? bytes : "", size});
        }
        auto done = std::move(self->done);
        self.reset();  // the timer goes before the answer is given
        done(std::move(answer));
    }
};

}  // namespace

void read_button_layout_async(std::chrono::milliseconds timeout,
                              std::function<void(std::optional<std::string>)> done) {
    const char *argv[] = {"gsettings", "get", "org.gnome.desktop.wm.preferences", "button-layout", nullptr};
    // No shell; the search path; no input; standard error discarded.
    GError *error_raw = nullptr;
    GObjectPtr<GSubprocess> process(g_subprocess_newv(
        argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
        &error_raw));
    GErrorPtr error(error_raw);
    if (!process) {
        done(std::nullopt);
        return;
    }
    auto reading = std::make_unique<Reading>();
    reading->process = std::move(process);
    reading->done = std::move(done);
    reading->timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
    g_source_set_callback(reading->timer, Reading::timed_out, reading.get(), nullptr);
    g_source_attach(reading->timer, g_main_context_get_thread_default());
    GSubprocess *p = reading->process.get();
    GCancellable *cancel = reading->cancel.get();
    g_subprocess_communicate_async(p, nullptr, cancel, Reading::finished, reading.release());
}

std::optional<std::string> read_button_layout(std::chrono::milliseconds timeout) {
    // The asynchronous read, waited for on a main context of its own.
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    std::optional<std::optional<std::string>> result;
    read_button_layout_async(timeout, [&](std::optional<std::string> answer) { result = std::move(answer); });
    while (!result) g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return *result;
}

}  // namespace dovrel::chrome
