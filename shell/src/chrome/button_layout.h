// The GNOME title-bar button layout, read with gsettings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovrel::chrome {

// White space off both ends, then single quotes off both ends.
std::string trim_layout_text(std::string_view output);

// Runs `gsettings get org.gnome.desktop.wm.preferences button-layout` from
// the search path, without a shell. Null when it cannot run, fails, or writes
// something that is not UTF-8.
std::optional<std::string> read_button_layout();

}  // namespace dovrel::chrome
