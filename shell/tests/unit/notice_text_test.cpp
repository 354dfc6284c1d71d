// What reaches the desktop's notification service of a page's notice text.
#include "host/notice_text.h"

#include <gtest/gtest.h>

namespace {

using dovrel::host::notice_text;

// `markup` says whether the service reads markup in the body; `name` appears only in failure
// messages.
struct Case {
    const char *name;
    std::string title, body;
    bool markup;
    std::string summary, shown_body;
};

// The summary is never escaped in these cases, even with markup on: "<b>Ada</b>" stays as it is. A
// newline becomes a blank in the title but survives in the body.
TEST(NoticeText, IsCutEscapedAndMadeValid) {
    // Ten over the limit: 120 characters stay and the ellipsis follows.
    const std::string long_title(130, 'a');
    // The 399 letters and "é" make 400 characters but 401 bytes. The cut falls after "é", so "<x"
    // is dropped before escaping and no "&lt;" appears.
    const std::string long_body = std::string(399, 'b') + "é<x";
    const Case cases[] = {
        {"plain", "Ada mentioned you", "Launch · Storefront", true, "Ada mentioned you", "Launch · Storefront"},
        {"markup is escaped for a service that reads it", "<b>Ada</b>", "<a href='x'>go</a> & run", true, "<b>Ada</b>",
         "&lt;a href=&apos;x&apos;&gt;go&lt;/a&gt; &amp; run"},
        {"and left alone for one that does not", "t", "<i>a</i> & b", false, "t", "<i>a</i> & b"},
        {"a long title is cut with an ellipsis", long_title, "", false, std::string(120, 'a') + "…", ""},
        {"a cut counts characters, not bytes, and escapes after cutting", "t", long_body, true, "t",
         std::string(399, 'b') + "é…"},
        {"control characters become blanks; the body keeps its lines", "a\tb\nc", "one\ntwo\x07", false, "a b c",
         "one\ntwo "},
        {"invalid UTF-8 is replaced", "bad \xff\xfe title", "x\xc3", false, "bad \xEF\xBF\xBD\xEF\xBF\xBD title",
         "x\xEF\xBF\xBD"},
    };
    for (const auto &c : cases) {
        auto text = notice_text(c.title, c.body, c.markup);
        EXPECT_EQ(text.summary, c.summary) << c.name;
        EXPECT_EQ(text.body, c.shown_body) << c.name;
    }
}

}  // namespace
