// What a page's notice says, made fit for the desktop's notification service.
#pragma once

#include <string>

namespace dovrel::host {

struct NoticeText {
    std::string summary;
    std::string body;
};

inline constexpr std::size_t kNoticeSummaryChars = 120;
inline constexpr std::size_t kNoticeBodyChars = 400;

// The texts are anyone's words (a message, a task title), so they are cut to
// a length a notice can show, and the body, which servers that announce
// "body-markup" read as markup, is escaped for them. Invalid UTF-8 is
// replaced, never passed on.
NoticeText notice_text(const std::string &title, const std::string &body, bool body_markup);

}  // namespace dovrel::host
