#include "host/outside_links.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideLinks, OnlyHttpHttpsAndMailtoLeave) {
    const std::pair<const char *, bool> cases[] = {
        {"https://github.com/acme/web/pull/4", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"mailto:someone@example.com", true},
        {"dovrel://app/index.html", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https:", false},
        {"https://", false},
        {"mailto:", false},
        {"about:blank", false},
        {"", false},
    };
    for (auto [uri, expected] : cases) EXPECT_EQ(dovrel::host::opens_outside(uri), expected) << uri;
}

}  // namespace
