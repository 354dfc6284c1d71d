/*
 * Drives a Bridge the way a page does, with an origin and a JSON text, and checks the reply it
 * gives. The fixture registers three small commands that count their runs, so a refusal test can
 * show both the exact error and that no handler was reached. Further commands are added inside
 * single tests for late answers and for the thread a worker command runs on.
 */
#include "host/bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace dovrel::host;

// What the reply callback received. Inside this namespace the name hides dovrel::host::Answer,
// which is why the test of late answers spells that one in full.
struct Answer {
    bool ok;
    std::string text;
};

class BridgeTest : public testing::Test {
protected:
    BridgeTest() : bridge("dovrel://app") {
        // The arguments are checked in the order declared here: a call with neither x nor y is
        // refused for x.
        bridge.add({"move", {{"x", ArgType::Number}, {"y", ArgType::Number}}, RunOn::Worker, [this](const Args &a) {
                        ++runs;
                        last_x = a.number("x");
                        return std::string("null");
                    }});
        bridge.add({"resize", {{"edge", ArgType::Text}}, RunOn::Main, [this](const Args &a) {
                        ++runs;
                        return "\"" + a.text("edge") + "\"";
                    }});
        bridge.add({"info", {}, RunOn::Main, [this](const Args &) {
                        ++runs;
                        return std::string("{\"kind\":\"desktop\"}");
                    }});
    }
    // Blocks until the reply comes, with no time limit. Nothing runs a main loop meanwhile, so a
    // RunOn::Main command has to be answered without one. A second reply would make set_value
    // throw, as a promise takes one value.
    Answer call(const std::string &origin, const std::string &message) {
        std::promise<Answer> p;
        bridge.handle(origin, message, [&](bool ok, const std::string &t) { p.set_value({ok, t}); });
        return p.get_future().get();
    }
    Bridge bridge;
    // Atomic because move writes both from a worker thread while the test reads them on its own.
    std::atomic<int> runs{0};
    std::atomic<double> last_x{0};
};

// The reply text is JSON as the handler wrote it, so the edge comes back with its quotes. An
// undeclared argument is ignored, and a command without arguments takes a missing or null args;
// each of the four calls must count as one run.
TEST_F(BridgeTest, RunsWellFormedCalls) {
    EXPECT_EQ(call("dovrel://app", R"({"cmd":"move","args":{"x":3.5,"y":4}})").text, "null");
    EXPECT_EQ(last_x.load(), 3.5);
    EXPECT_EQ(call("dovrel://app", R"({"cmd":"resize","args":{"edge":"North","extra":1}})").text, "\"North\"");
    EXPECT_EQ(call("dovrel://app", R"({"cmd":"info"})").text, "{\"kind\":\"desktop\"}");
    EXPECT_EQ(call("dovrel://app", R"({"cmd":"info","args":null})").text, "{\"kind\":\"desktop\"}");
    EXPECT_EQ(runs, 4);
}

// JSON has no literal for NaN or the infinities, so they travel as an object with one tagged
// member. NaN is unequal to itself and needs isnan instead of EXPECT_EQ.
TEST_F(BridgeTest, NonFiniteNumbersArriveTagged) {
    EXPECT_TRUE(call("dovrel://app", R"({"cmd":"move","args":{"x":{"$dovrelNumber":"NaN"},"y":0}})").ok);
    EXPECT_TRUE(std::isnan(last_x.load()));
    EXPECT_TRUE(call("dovrel://app", R"({"cmd":"move","args":{"x":{"$dovrelNumber":"-Infinity"},"y":0}})").ok);
    EXPECT_EQ(last_x.load(), -INFINITY);
}

struct Refusal {
    std::string origin;
    std::string message;
    std::string error;
};

class BridgeRefusalTest : public BridgeTest, public testing::WithParamInterface<Refusal> {};

TEST_P(BridgeRefusalTest, RefusesAndDoesNotRun) {
    Answer a = call(GetParam().origin, GetParam().message);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, GetParam().error);
    EXPECT_EQ(runs, 0);
}

// Three groups: a foreign origin, arguments that are missing or of the wrong type, and calls
// without a usable command. Nothing is converted to fit, so "1", null and true are not numbers,
// and the number tag does not accept an ordinary value such as "1".
INSTANTIATE_TEST_SUITE_P(
    Calls, BridgeRefusalTest,
    testing::Values(
        Refusal{"https://example.com", R"({"cmd":"info"})", "this page may not call the host"},
        Refusal{"null", R"({"cmd":"info"})", "this page may not call the host"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":{"x":1}})", "command move needs the argument y"},
        Refusal{"dovrel://app", R"({"cmd":"move"})", "command move needs the argument x"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":{"x":"1","y":2}})", "command move: argument x must be a number"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":{"x":null,"y":2}})", "command move: argument x must be a number"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":{"x":true,"y":2}})", "command move: argument x must be a number"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":{"x":{"$dovrelNumber":"1"},"y":2}})",
                "command move: argument x must be a number"},
        Refusal{"dovrel://app", R"({"cmd":"resize","args":{"edge":5}})", "command resize: argument edge must be text"},
        Refusal{"dovrel://app", R"({"cmd":"move","args":[1,2]})", "command move: the arguments must be an object"},
        Refusal{"dovrel://app", R"({"cmd":"launch_missiles"})", "unknown command launch_missiles"},
        Refusal{"dovrel://app", R"({"args":{}})", "the call names no command"},
        Refusal{"dovrel://app", R"([1,2])", "the call names no command"}));

TEST_F(BridgeTest, HostileTextIsRefusedBeforeItIsParsed) {
    // The raw strings keep their backslashes, so no message here holds a real NUL byte. The length
    // is checked before the depth: 29 bytes in front, 200000 brackets and 2 closing braces make
    // the 200031 reported, while the last case has only 40031 bytes and so is refused for its
    // nesting.
    const std::pair<std::string, std::string> cases[] = {
        // Parsed, this read as North and resized from the top edge.
        {R"({"cmd":"resize","args":{"edge":"North\u0000junk"}})", "the call holds a NUL character"},
        {R"({"cmd":"resize","args":{"edge":"North\0junk"}})", "the call is not JSON"},
        // Parsed, this overflowed the stack.
        {R"({"cmd":"info","args":{"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}}",
         "the call is too long (200031 bytes; at most 65536)"},
        {R"({"cmd":"info","args":{"deep":)" + std::string(20000, '[') + std::string(20000, ']') + "}}",
         "the call is nested too deeply (at most 32 levels)"},
    };
    for (const auto &[message, error] : cases) {
        Answer a = call("dovrel://app", message);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.text, error);
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(BridgeTest, CommandsThatAnswerLaterAnswerExactlyOnce) {
    std::vector<dovrel::host::Answer> held;
    // The plain handler is null because the fifth member takes its place and is given the answer
    // to call whenever it likes. Being RunOn::Main it has run by the time handle returns, so
    // held[0] can be used below without waiting.
    bridge.add({"later", {}, RunOn::Main, nullptr, [&](const Args &, dovrel::host::Answer answer) {
                    held.push_back(answer);
                }});
    std::vector<Answer> answers;
    auto record = [&](bool ok, const std::string &t) { answers.push_back({ok, t}); };
    bridge.handle("dovrel://app", R"({"cmd":"later"})", record);
    bridge.handle("dovrel://app", R"({"cmd":"later"})", record);
    EXPECT_TRUE(answers.empty());
    held[0]("1");
    held[0]("2");  // a second answer is dropped
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].text, "1");
    // Clearing destroys both stored answers. The first was already used and adds nothing; the
    // second goes with its last copy, which sends the refusal, so the count rises from 1 to 2 and
    // not to 3.
    held.clear();  // the other is dropped unanswered: the page still hears
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].ok);
    EXPECT_EQ(answers[1].text, "the command ended without an answer");
}

TEST_F(BridgeTest, GarbageIsRefused) {
    Answer a = call("dovrel://app", "{not json");
    EXPECT_FALSE(a.ok);
    // Only the beginning is compared, so the rest of the message may carry details.
    EXPECT_TRUE(a.text.starts_with("the call is not JSON")) << a.text;
    EXPECT_EQ(runs, 0);
}

TEST_F(BridgeTest, WorkerCommandsRunOffTheCallingThread) {
    std::promise<std::thread::id> where;
    bridge.add({"where", {}, RunOn::Worker, [&](const Args &) {
                    where.set_value(std::this_thread::get_id());
                    return std::string("null");
                }});
    // Returns after the command's reply, by which time the handler has set the promise read below.
    call("dovrel://app", R"({"cmd":"where"})");
    EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
}

}  // namespace
