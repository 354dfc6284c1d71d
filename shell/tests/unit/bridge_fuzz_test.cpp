// Hostile and malformed calls through the bridge's real parsing and
// dispatch, with the shell's own commands behind it. Fixed seed, bounded
// count: the same calls every run.
#include "captured_text.h"
#include "chrome/window_chrome.h"
#include "fake_window.h"
#include "host/bridge.h"
#include "host/call_limits.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace dovrel::host;

// Makes one call text after another from a single random engine, ranging from raw bytes to calls
// the bridge should run. The generators share small tables of commands, numbers and texts, so a
// bad part often sits in an otherwise sound call and gets past the first checks. Every draw goes
// through pick, so adding or moving one changes the calls that follow.
class CallMaker {
public:
    explicit CallMaker(unsigned seed) : rng_(seed) {}

    std::string next() {
        // Cases 0 to 7 are one kind each and 8 falls to the default, so about one call in nine is
        // left well formed on purpose.
        switch (pick(9)) {
        case 0: return random_bytes(pick(300));
        case 1: return mutate(valid_call());
        case 2: return deep_call();
        case 3: return huge_string_call();
        case 4: return nul_call();
        case 5: return wrong_types_call();
        case 6: return not_quite_json();
        case 7: return random_tree(0);
        default: return valid_call();
        }
    }

private:
    // Uniform over 0 to n - 1; the test for zero keeps n - 1 from wrapping round to the largest
    // size_t.
    std::size_t pick(std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0; }
    template <typename T, std::size_t N>
    const T &one_of(const T (&items)[N]) { return items[pick(N)]; }

    std::string random_bytes(std::size_t n) {
        std::string s(n, '\0');
        for (char &c : s) c = static_cast<char>(pick(256));
        return s;
    }

    std::string command() {
        static const char *names[] = {"shell_info", "set_corner_radius", "start_window_move", "start_window_resize",
                                      "show_window_menu", "echo", "", "SHELL_INFO", "constructor", "__proto__"};
        return one_of(names);
    }

    std::string number() {
        // -1e400 is beyond the range of a double, 1.5e-320 is below its smallest normal value, and
        // the 20-digit integer does not fit a signed 64-bit one. The objects are the tagged form
        // for numbers JSON cannot write, one of them with a tag that names no number.
        static const char *numbers[] = {"0", "-1", "1e308", "-1e400", "3.25", "12345678901234567890",
                                        R"({"$dovrelNumber":"NaN"})", R"({"$dovrelNumber":"-Infinity"})",
                                        R"({"$dovrelNumber":"Nope"})", "1.5e-320"};
        return one_of(numbers);
    }

    std::string text() {
        static const char *texts[] = {R"("North")", R"("SouthEast")", R"("Move")", R"("")", R"("\u00e9\ud83d\ude00")",
                                      R"("\"quoted\"")", R"("a\\b")"};
        return one_of(texts);
    }

    std::string value() {
        switch (pick(7)) {
        case 0: return number();
        case 1: return text();
        case 2: return "true";
        case 3: return "null";
        case 4: return "[1,2]";
        case 5: return "{}";
        default: return R"({"nested":{"x":1}})";
        }
    }

    // Well-formed JSON with the arguments of several commands at once, as the bridge ignores those
    // a command does not declare. The call can still be refused, for example for a command name
    // that is not registered.
    std::string valid_call() {
        return std::string(R"({"cmd":")") + command() + R"(","args":{"radius":)" + number() + R"(,"x":)" + number() +
               R"(,"y":)" + number() + R"(,"edge":)" + text() + R"(,"text":)" + text() + "}}";
    }

    std::string mutate(std::string s) {
        // One to four edits; the loop ends early once an erase has emptied the string, since no
        // position is left to pick.
        for (std::size_t n = 1 + pick(4); n > 0 && !s.empty(); --n) {
            const std::size_t at = pick(s.size());
            switch (pick(3)) {
            case 0: s[at] = static_cast<char>(pick(256)); break;
            case 1: s.erase(at, 1 + pick(8)); break;
            // Eleven choices from ten written characters: the last index is the literal's own
            // terminator, so two of the eleven insert NUL bytes.
            default: s.insert(at, 1 + pick(4), "[{\"\\:,0'/\x00"[pick(11)]); break;
            }
        }
        return s;
    }

    std::string deep_call() {
        // The depths lie on both sides of the limits. Twenty plain brackets inside the two outer
        // objects make 22 levels, within the 32 allowed; 30000 closed pairs stay under 65536 bytes
        // and so reach the depth check, while 100000 are already too long. The third opener adds
        // three levels each time, so even 20 of it go too deep.
        const std::size_t depth = one_of({20ul, 33ul, 1000ul, 30000ul, 100000ul});
        const char *open = one_of({"[", "{\"a\":", "[{\"b\":["});
        std::string inner;
        for (std::size_t i = 0; i < depth; ++i) inner += open;
        // About half of the calls stay unclosed, so the depth has to be caught from the opening
        // brackets alone.
        if (pick(2)) {
            inner += "1";
            for (std::size_t i = 0; i < depth; ++i)
                inner += open[0] == '[' && open[1] == '\0' ? "]" : (open[1] == '{' ? "]}]" : "}");
        }
        return std::string(R"({"cmd":")") + command() + R"(","args":{"x":)" + inner + "}}";
    }

    std::string huge_string_call() {
        // The frame around the run of N takes 60 bytes, so 65000 still fits into 65536 and 70000
        // does not.
        const std::size_t n = one_of({1000ul, 65000ul, 70000ul, 1000000ul});
        return std::string(R"({"cmd":"start_window_resize","args":{"x":1,"y":2,"edge":")") + std::string(n, 'N') + "\"}}";
    }

    std::string nul_call() {
        static const char *calls[] = {
            R"({"cmd":"start_window_resize","args":{"edge":"North\u0000junk","x":1,"y":2}})",
            R"({"cmd":"echo\u0000","args":{"text":"x"}})",
            R"({"cmd":"echo","args":{"text\u0000":"x","text":"y"}})",
            R"({"cmd":"echo","args":{"text":"\u0000"}})",
            R"({"cmd":"echo","args":{"text":"a\0b"}})",
            R"({"cmd":"echo","args":{"text":"a\00"}})",
        };
        std::string s = one_of(calls);
        // The table holds C strings, which end at a NUL, so a raw one can only go in after the
        // copy to std::string.
        if (pick(3) == 0) s.insert(pick(s.size()), 1, '\0');
        return s;
    }

    std::string wrong_types_call() {
        // About one call in four has a bare value where the argument object belongs. The values
        // are drawn blindly, so a call can also get the right types by chance and be run.
        return std::string(R"({"cmd":")") + command() + R"(","args":)" +
               (pick(4) ? std::string(R"({"radius":)") + value() + R"(,"x":)" + value() + R"(,"y":)" + value() +
                              R"(,"edge":)" + value() + R"(,"text":)" + value() + "}"
                        : value()) +
               "}";
    }

    std::string not_quite_json() {
        static const char *calls[] = {
            R"({'cmd':'echo','args':{'text':'x'}})",
            R"({"cmd":"echo",/*"*/"args":{"text":"x"}})",
            R"({"cmd":"echo","args":{"text":"x"}} trailing)",
            R"({"cmd":"echo","args":{"text":0x41}})",
            R"({cmd:"echo"})",
            R"({"cmd":"echo","args":{"text":"x",}})",
            "\xef\xbb\xbf{\"cmd\":\"shell_info\"}",
            "{\"cmd\":\"echo\",\"args\":{\"text\":\"\xff\xfe\"}}",
            "",
            "null",
            "\"shell_info\"",
        };
        return one_of(calls);
    }

    std::string random_tree(int depth) {
        // Containers stop after depth 6, so a tree has at most seven levels of its own plus two
        // from the nested value, well inside the nesting limit. No member is called cmd, so these
        // calls test the shape check rather than a command.
        if (depth > 6 || pick(3) == 0) return value();
        std::string out = pick(2) ? "[" : "{";
        const bool object = out == "{";
        for (std::size_t i = pick(4); i > 0; --i) {
            if (object) { out += '"'; out += static_cast<char>('a' + pick(26)); out += "\":"; }
            out += random_tree(depth + 1);
            if (i > 1) out += ",";
        }
        return out + (object ? "}" : "]");
    }

    std::mt19937 rng_;
};

TEST(BridgeFuzz, EveryHostileCallIsAnsweredOnceAndNoNameHoldsANul) {
    FakeWindow window;
    dovrel::testing::CapturedText err;
    auto chrome = dovrel::chrome::WindowChrome::create(window, err.file());
    Bridge bridge("dovrel://app");
    chrome->register_commands(bridge);
    std::mutex lock;
    std::vector<std::string> echoed;
    // The handler runs on a worker thread, hence the lock around echoed.
    bridge.add({"echo", {{"text", ArgType::Text}}, RunOn::Worker, [&](const Args &a) {
                    std::lock_guard g(lock);
                    echoed.push_back(a.text("text"));
                    return std::string("null");
                }});

    CallMaker maker(20240611);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int calls = 0, accepted = 0;
    for (; calls < 4000 && std::chrono::steady_clock::now() < deadline; ++calls) {
        const std::string message = maker.next();
        std::mutex m;
        std::condition_variable cv;
        int replies = 0;
        bool ok = false;
        bridge.handle("dovrel://app", message, [&](bool was_ok, const std::string &) {
            std::lock_guard g(m);
            ++replies;
            ok = was_ok;
            cv.notify_all();
        });
        std::unique_lock l(m);
        // The reply may come from another thread, so the test waits for it before making the next
        // call; the captured locals belong to this one call.
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return replies > 0; }))
            << "no answer to call " << calls << ": " << message.substr(0, 120);
        EXPECT_EQ(replies, 1);
        if (ok) {
            ++accepted;
            // A call that was run must have passed the text checks, so its message is held against
            // the same limits here.
            EXPECT_LE(message.size(), kMaxCallBytes);
            EXPECT_EQ(message.find('\0'), std::string::npos);
            EXPECT_EQ(message.find("\\u0000"), std::string::npos) << message.substr(0, 120);
        }
    }
    bridge.drain();
    // If the 60 seconds run out early, a slow run fails here instead of passing on a handful of
    // calls.
    EXPECT_GE(calls, 1000);
    EXPECT_GT(accepted, 50);  // the fuzzer also reaches the commands, not only the refusals
    for (const std::string &text : echoed) EXPECT_EQ(text.find('\0'), std::string::npos);
    // A resize never ran from an edge the page did not name exactly.
    EXPECT_EQ(err.text().find("edge called North\n"), std::string::npos);
}

}  // namespace
