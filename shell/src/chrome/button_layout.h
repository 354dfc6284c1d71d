// The GNOME title-bar button layout, read with gsettings.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel::chrome {

// White space off both ends, then single quotes off both ends.
std::string trim_layout_text(std::string_view output);

// How long gsettings may take before the answer is null.
inline constexpr std::chrono::milliseconds kButtonLayoutTimeout{2000};

// Runs `gsettings get org.gnome.desktop.wm.preferences button-layout` from
// the search path, without a shell. Null when it cannot run, fails, or writes
// something that is not UTF-8, or takes longer than `timeout`.
std::optional<std::string> read_button_layout(std::chrono::milliseconds timeout = kButtonLayoutTimeout);

// The same without waiting: `done` runs once, from the calling thread's main
// context, with the answer; a program that has not finished after `timeout`
// is killed and the answer is null.
void read_button_layout_async(std::chrono::milliseconds timeout,
                              std::function<void(std::optional<std::string>)> done);

}  // namespace dovrel::chrome
