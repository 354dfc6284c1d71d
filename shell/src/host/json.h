// The little JSON the bridge needs: quoting text and parsing a call.
#pragma once

#include <string>
#include <string_view>

namespace dovrel::host {

// `text` as a JSON string literal.
std::string json_quote(std::string_view text);

}  // namespace dovrel::host
