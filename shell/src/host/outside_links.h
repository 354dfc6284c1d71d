// Addresses the page may hand to the desktop instead of opening a window.
#pragma once

#include <string_view>

namespace dovrel::host {

// True for "http", "https" and "mailto" addresses.
bool opens_outside(std::string_view uri);

}  // namespace dovrel::host
