// Limits on a bridge call's text, checked before the JSON library sees it.
// The library parses nested arrays and objects by recursion on the main
// thread, so a page could nest deep enough to overflow the stack; and it
// reads more than JSON (single quotes, comments, octal escapes) and cuts
// text at an escaped NUL. A call never needs more than a few levels, a few
// hundred bytes, or anything but plain JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel::host {

inline constexpr std::size_t kMaxCallBytes = 64 * 1024;
inline constexpr int kMaxCallDepth = 32;

// Why `text` is refused, or nothing when the parser may have it. One pass,
// no recursion: size, nesting depth, NUL (raw or escaped), and the lexical
// rules of strict JSON; the grammar itself is left to the parser.
std::optional<std::string> call_text_refusal(std::string_view text, std::size_t max_bytes = kMaxCallBytes,
                                             int max_depth = kMaxCallDepth);

}  // namespace dovrel::host
