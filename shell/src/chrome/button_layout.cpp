#include "chrome/button_layout.h"

#include <glib.h>

namespace dovrel::chrome {

std::string trim_layout_text(std::string_view output) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!output.empty() && is_space(output.front())) output.remove_prefix(1);
    while (!output.empty() && is_space(output.back())) output.remove_suffix(1);
    while (!output.empty() && output.front() == '\'') output.remove_prefix(1);
    while (!output.empty() && output.back() == '\'') output.remove_suffix(1);
    return std::string(output);
}

std::optional<std::string> read_button_layout() {
    const char *argv[] = {"gsettings", "get", "org.gnome.desktop.wm.preferences", "button-layout", nullptr};
    gchar *out = nullptr;
    gint status = 0;
    GError *error = nullptr;
    gboolean ran = g_spawn_sync(nullptr, const_cast<gchar **>(argv), nullptr,
                                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                                nullptr, nullptr, &out, nullptr, &status, &error);
    if (!ran) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::optional<std::string> answer;
    if (g_spawn_check_wait_status(status, nullptr) && out && g_utf8_validate(out, -1, nullptr))
        answer = trim_layout_text(out);
    g_free(out);
    return answer;
}

}  // namespace dovrel::chrome
