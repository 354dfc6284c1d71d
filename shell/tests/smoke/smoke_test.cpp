// Desktop smoke test: the real program (with the client's build embedded)
// on a display with a window manager and a compositor, talking to the real
// development server. Run through scripts/with-display.sh.
#include "app/embedded_files.h"
#include "child.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using dovrel::testing::Child;
using namespace std::chrono_literals;

constexpr int kServerPort = 8787;  // the client's default server address inside the shell

// Looks for the entry as exact text, so member order and the lack of spaces matter. No answer from
// the server counts as not seen.
bool requests_include_info() {
    auto body = dovrel::testing::http_get(kServerPort, "/dev/requests");
    return body && body->find(R"({"method":"GET","path":"/v1/info"})") != std::string::npos;
}

TEST(DesktopSmoke, ThePageLoadsFromTheEmbeddedFilesAndTalksToTheServer) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through scripts/with-display.sh";
    ASSERT_FALSE(dovrel::app::embedded_files_are_placeholder())
        << "the client was not built when the shell was: build it (npm run build), then build the shell again";
    // The client has this port built in, so the test cannot move to a free one.
    ASSERT_TRUE(dovrel::testing::port_is_free(kServerPort))
        << "port " << kServerPort << " on 127.0.0.1 is busy; the program talks to the development server there, "
        << "so stop whatever listens on it and run the test again";

    // The process id gives each run its own directory, such as dovrel-work-smoke-4321, and the
    // program's data, cache and config all go below it.
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("dovrel-work-smoke-" + std::to_string(getpid()));
    // Declared before the server and the program, so it is destroyed after them and the files go
    // once both have been stopped, also when an ASSERT returns early. The error_code form keeps a
    // failed removal from throwing in a destructor.
    struct RemoveHome {
        std::filesystem::path p;
        ~RemoveHome() {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } remove_home{home};

    // The script path is relative and resolves because the child starts in the repository root.
    auto server = Child::start({DOVREL_REPO_ROOT "/node_modules/.bin/tsx", "devserver/src/cli.ts", "--port",
                                std::to_string(kServerPort), "--seed", "demo"},
                               {}, DOVREL_REPO_ROOT);
    ASSERT_TRUE(server);
    // The page calls the server as it loads, so the server must be listening before the program
    // starts.
    ASSERT_TRUE(server->wait_for_line("Dovrel Dore development server listening on", 60s))
        << "the development server did not start: " << server->stderr_text();

    auto app = Child::start({DOVREL_WORK_PROBE}, {{"XDG_DATA_HOME", (home / "data").string()},
                                                  {"XDG_CACHE_HOME", (home / "cache").string()},
                                                  {"XDG_CONFIG_HOME", (home / "config").string()}});
    ASSERT_TRUE(app);
    auto ready = app->wait_for_line("READY", 30s);
    ASSERT_TRUE(ready) << app->stderr_text();
    EXPECT_EQ(*ready, "READY x11=1");
    ASSERT_TRUE(app->wait_for_line("LOADED", 30s)) << app->stderr_text();

    // Each request gets a new id, so a late answer to an earlier one is not taken for this one.
    int next = 1;
    auto run = [&](const std::string &body) -> std::string {
        const std::string id = std::to_string(next++);
        app->write_line(id + " " + body);
        // Only RESULT lines match. A script that fails prints ERROR, which is skipped, so run
        // gives "no answer" after the 15 seconds.
        auto line = app->wait_for_line("RESULT " + id + " ", 15s);
        // Cuts "RESULT ", the id and one space: for id 12 that is 8 + 2 = 10 characters. What
        // remains is JSON, which is why expected strings carry their own quotes.
        return line ? line->substr(8 + id.size()) : "no answer: " + app->stderr_text();
    };

    // The page is ours, from the embedded files, and sees the bridge.
    EXPECT_EQ(run("return location.origin"), "\"dovrel://app\"");
    EXPECT_EQ(run("return '__DOVREL_HOST__' in window"), "true");
    EXPECT_EQ(run("return document.querySelectorAll('script[type=module]').length > 0"), "true");

    // The client reached the development server.
    bool seen = false;
    // The page sends this request in its own time, so the log is polled up to 100 times, 100 ms
    // apart.
    for (int i = 0; i < 100 && !(seen = requests_include_info()); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(seen) << "the server never saw GET /v1/info; it saw: "
                      << dovrel::testing::http_get(kServerPort, "/dev/requests").value_or("(nothing)");

    // shell_info answers the shell description, members in order.
    EXPECT_EQ(run("return JSON.stringify(await window.__DOVREL_HOST__.invoke('shell_info'))"),
              R"("{\"kind\":\"desktop\",\"engine\":\"chromium\",\"shellVersion\":\"0.1.0\",\"os\":\"linux\",\"arch\":\"x86_64\"}")");

    // Let the page settle, then keep a picture of it.
    std::this_thread::sleep_for(2s);
    const char *shot_env = std::getenv("DOVREL_SCREENSHOT");
    const std::string shot = shot_env ? shot_env : DOVREL_BUILD_DIR "/smoke-screenshot.png";
    auto import = Child::start({"import", "-window", "root", shot});
    ASSERT_TRUE(import);
    // A timeout gives nullopt, which also differs from 0 and fails the check.
    EXPECT_EQ(import->wait(30s), std::optional<int>(0)) << import->stderr_text();
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    std::printf("screenshot: %s\n", shot.c_str());

    // stop() sends SIGTERM. A program killed by that signal would give 128 + 15 = 143, so 0 shows
    // that it handled the signal and exited by itself.
    EXPECT_EQ(app->stop(), 0) << "the program ends normally when asked to";
    server->stop();
}

}  // namespace
