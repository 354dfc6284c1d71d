/*
 * Connects the host's events and standard input to a line protocol on standard output. install
 * hooks the ready, load and map events to say and puts a watch on standard input. on_stdin then
 * reads one request at a time and runs it in the page, and the callback prints the answer under
 * the request's id.
 */
#include "probe_driver.h"

#include "chrome/window_chrome.h"
#include "host/host.h"

#include <glib.h>

#include <cstdio>
#include <string>

namespace dovrel::probe {

namespace {

// Records (epoch ms) when the page's first script element has run, and when
// the page's load event came.
constexpr char kFirstScriptRecorder[] = R"JS(
document.addEventListener('load', (e) => {
  if (e.target && e.target.tagName === 'SCRIPT' && window.__probeFirstScript === undefined)
    window.__probeFirstScript = Date.now();
}, true);
window.addEventListener('load', () => { window.__probeLoad = Date.now(); });
)JS";

// g_get_real_time counts microseconds; divided by 1000 it is on the same scale as the Date.now()
// values the page script records.
long long epoch_ms() { return g_get_real_time() / 1000; }

void say(const std::string &line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // A pipe is fully buffered, so without the flush the reader would not see the line in time.
    std::fflush(stdout);
}

struct Probe {
    host::Host *host;
    chrome::WindowChrome *chrome;
    std::string pending;
};

gboolean on_stdin(GIOChannel *channel, GIOCondition, gpointer data) {
    auto *probe = static_cast<Probe *>(data);
    gchar *line = nullptr;
    gsize length = 0;
    GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    // End of input only removes the watch; the program itself goes on.
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) return G_SOURCE_REMOVE;
    if (!line) return G_SOURCE_CONTINUE;
    std::string text(line);
    g_free(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Splits at the first space: "7 return 1" gives id 7 and the script "return 1". A line without
    // a space gets no answer.
    auto space = text.find(' ');
    if (space == std::string::npos) return G_SOURCE_CONTINUE;
    std::string id = text.substr(0, space);
    probe->host->run_page_script(text.substr(space + 1), [id](const char *json, const char *error) {
        if (json) say("RESULT " + id + " " + json);
        else say("ERROR " + id + " " + std::string(error ? error : ""));
    });
    return G_SOURCE_CONTINUE;
}

}  // namespace

void install(host::Host &host, chrome::WindowChrome &chrome) {
    auto *probe = new Probe{&host, &chrome, {}};  // lives as long as the process
    host.add_page_script(kFirstScriptRecorder);
    host.on_ready([probe] { say(std::string("READY x11=") + (probe->chrome->has_x11() ? "1" : "0")); });
    host.on_page_loaded([] { say("LOADED " + std::to_string(epoch_ms())); });
    g_signal_connect(host.gtk_window(), "map", G_CALLBACK(+[](GtkWidget *, gpointer) {
                         say("MAPPED " + std::to_string(epoch_ms()));
                     }),
                     nullptr);
    GIOChannel *in = g_io_channel_unix_new(0);
    g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_stdin, probe);
}

}  // namespace dovrel::probe
