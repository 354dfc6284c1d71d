/*
 * Judges an address by its scheme, in either case, and by whether something follows it.
 */
#include "host/outside_links.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dovrel::host {

bool opens_outside(std::string_view uri) {
    auto colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(uri.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "mailto") return colon + 1 < uri.size();
    return (scheme == "http" || scheme == "https") && uri.substr(colon).starts_with("://") &&
           uri.size() > colon + 3;
}

}  // namespace dovrel::host
