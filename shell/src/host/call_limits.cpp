/*
 * Reads a call's text once from left to right, keeping only the nesting depth and whether the
 * current character is inside a string. The first rule broken ends the scan with its reason; no
 * value means the text may go on to the parser.
 */
#include "host/call_limits.h"

namespace dovrel::host {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Outside strings strict JSON has only these: white space, punctuation,
// numbers and the letters of true, false and null.
bool plain_json_char(char c) {
    switch (c) {
    case ' ': case '\t': case '\n': case '\r':
    case ',': case ':':
    case '-': case '+': case '.': case 'e': case 'E':
    case 't': case 'r': case 'u': case 'f': case 'a': case 'l': case 's': case 'n':
        return true;
    default: return c >= '0' && c <= '9';
    }
}

}  // namespace

std::optional<std::string> call_text_refusal(std::string_view text, std::size_t max_bytes, int max_depth) {
    if (text.size() > max_bytes)
        return "the call is too long (" + std::to_string(text.size()) + " bytes; at most " +
               std::to_string(max_bytes) + ")";
    const std::string nul = "the call holds a NUL character";
    const std::string not_json = "the call is not JSON";
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return nul;
        if (in_string) {
            if (c == '"') {
                in_string = false;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be
                // negative and count as control characters.
                return not_json;
            } else if (c == '\\') {
                // Steps onto the escaped character, so the quote in \" does not end the string.
                if (++i >= text.size()) return not_json;
                switch (text[i]) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
                case 'u': {
                    std::string_view hex = text.substr(i + 1, 4);
                    if (hex.size() != 4 || !is_hex(hex[0]) || !is_hex(hex[1]) || !is_hex(hex[2]) || !is_hex(hex[3]))
                        return not_json;
                    // The parser would cut the text here: "North\u0000junk" would read as North.
                    if (hex == "0000") return nul;
                    // i is on the u, so this lands on the last hex digit and the loop's ++i moves
                    // past it.
                    i += 4;
                    break;
                }
                default: return not_json;  // octal and other escapes the parser would also take
                }
            }
            continue;
        }
        switch (c) {
        case '"': in_string = true; break;
        case '[':
        case '{':
            // With a limit of 32, the 32nd open bracket passes and the 33rd is refused.
            if (++depth > max_depth)
                return "the call is nested too deeply (at most " + std::to_string(max_depth) + " levels)";
            break;
        case ']':
        case '}':
            // Keeps stray closers from lowering the depth below zero, which would let later text
            // nest deeper than the limit.
            if (depth > 0) --depth;
            break;
        default:
            if (!plain_json_char(c)) return not_json;  // single quotes, comments, identifiers
        }
    }
    return std::nullopt;
}

}  // namespace dovrel::host
