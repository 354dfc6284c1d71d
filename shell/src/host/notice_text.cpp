/*
 * Makes page text fit for a notice in two steps: both texts are tidied and cut, then the body
 * alone is escaped if asked. The cut must come first, so that the limit counts characters as read
 * and no entity such as "&amp;" is split.
 */
#include "host/notice_text.h"

#include <glib.h>

namespace dovrel::host {

namespace {

// Valid UTF-8, control characters other than line breaks as blanks, and at
// most `limit` characters (an ellipsis marks a cut).
std::string tidy(const std::string &text, std::size_t limit, bool keep_lines) {
    gchar *valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string out;
    std::size_t count = 0;
    for (const gchar *p = valid; *p; p = g_utf8_next_char(p)) {
        // Tested only while a character is left: 120 characters at limit 120 stay whole, 130
        // become 120 and the ellipsis.
        if (count == limit) {
            out += "…";
            break;
        }
        gunichar c = g_utf8_get_char(p);
        if (c == '\n' && keep_lines) {
            out += '\n';
        } else if (g_unichar_iscntrl(c)) {
            out += ' ';
        } else {
            // Six bytes is the most the call writes; it adds no NUL, so its result gives the
            // length.
            char buf[6];
            out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(c, buf)));
        }
        ++count;
    }
    g_free(valid);
    return out;
}

}  // namespace

NoticeText notice_text(const std::string &title, const std::string &body, bool body_markup) {
    NoticeText text{tidy(title, kNoticeSummaryChars, false), tidy(body, kNoticeBodyChars, true)};
    if (body_markup) {
        gchar *escaped = g_markup_escape_text(text.body.c_str(), static_cast<gssize>(text.body.size()));
        text.body = escaped;
        g_free(escaped);
    }
    return text;
}

}  // namespace dovrel::host
