/*
 * Tests the check that looks at a call's text before the JSON parser does, and the small builder
 * that writes JSON. Refusals are compared by their full message, so a text must fail for the
 * expected reason and not merely fail.
 */
#include "host/call_limits.h"
#include "host/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using dovrel::host::call_text_refusal;
using dovrel::host::JsonValue;

// Balanced arrays, exactly depth levels deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(CallLimits, RefusesWhatTheParserMustNotSee) {
    const std::string nul = "the call holds a NUL character";
    const std::string not_json = "the call is not JSON";
    // The length 21 is given because the literal has a NUL in it; without it the string would end
    // after North. Depth is refused at 33 levels, closed or not, and length at one byte over 64
    // KiB.
    const std::pair<std::string, std::string> refused[] = {
        {nested(33), "the call is nested too deeply (at most 32 levels)"},
        {nested(10000), "the call is nested too deeply (at most 32 levels)"},
        {std::string(20000, '{'), "the call is nested too deeply (at most 32 levels)"},
        {R"({"edge":"North\u0000junk"})", nul},
        {std::string("{\"edge\":\"North\0junk\"}", 21), nul},
        {R"({"edge":"North\0junk"})", not_json},    // the parser's octal escape, also a NUL
        {R"({"edge":"North\x"})", not_json},
        {R"({"edge":'North'})", not_json},          // the parser takes single quotes
        {R"(['"', [[[[]]]]])", not_json},           // ... which would hide brackets from a scan
        {R"([/* " */ 1])", not_json},               // and comments
        {R"({"a":"\u00"})", not_json},
        {"{\"a\":\"tab\there\"}", not_json},
        {R"({"a":1} // x)", not_json},
        {std::string(64 * 1024 + 1, ' '), "the call is too long (65537 bytes; at most 65536)"},
    };
    for (const auto &[text, why] : refused)
        EXPECT_EQ(call_text_refusal(text), std::optional<std::string>(why)) << text.substr(0, 60);

    // The other side of the limits: 32 levels, and 60004 bytes in one string. Brackets inside a
    // string do not count as nesting, even after an escaped quote.
    const std::string allowed[] = {
        nested(32),
        R"({"cmd":"start_window_resize","args":{"edge":"North","x":-1.5e3,"y":0}})",
        R"({"a":"\"[[[[\\","b":"\u00e9\n\t\/","c":[true,false,null]})",
        R"({"x":{"$dovrelNumber":"NaN"}})",
        "[\"" + std::string(60000, 'x') + "\"]",
    };
    for (const std::string &text : allowed) EXPECT_EQ(call_text_refusal(text), std::nullopt) << text.substr(0, 60);
    // Unbalanced brackets are the parser's business; depth counts only what is open.
    EXPECT_EQ(call_text_refusal("]]]][[[[", 100, 4), std::nullopt);
    // Stray closing brackets must not lower the depth below zero. If four of them counted as -4,
    // the five openers would only reach 1 and pass the limit of 4.
    EXPECT_NE(call_text_refusal("]]]][[[[[", 100, 4), std::nullopt);
}

TEST(JsonValue, BuildsCompactJsonWithMembersInOrder) {
    EXPECT_EQ(JsonValue::text("a\"b\\c\n\x01").serialize(), R"("a\"b\\c\n\u0001")");
    // Members keep the order given, z before a, and NaN is written as null because JSON has no
    // number for it.
    EXPECT_EQ(JsonValue::object({{"z", JsonValue::integer(-3)},
                                 {"a", JsonValue::array({JsonValue::boolean(true), JsonValue::null()})},
                                 {"n", JsonValue::number(0.5)},
                                 {"bad", JsonValue::number(std::numeric_limits<double>::quiet_NaN())}})
                  .serialize(),
              R"({"z":-3,"a":[true,null],"n":0.5,"bad":null})");
    EXPECT_EQ(JsonValue::array({}).serialize(), "[]");
}

}  // namespace
