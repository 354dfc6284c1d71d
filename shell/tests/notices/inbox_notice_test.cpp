// The real app in the desktop program, signed in to the development server:
// a new inbox item while the window is not focused reaches the desktop's
// notification service once, and clicking it opens the inbox. Run through
// dbus-run-session (the stand-in service owns the name on that private bus).
#include <gtest/gtest.h>

#include "app/embedded_files.h"
#include "notification_standin.h"
#include "child.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using dovrel::testing::Child;
using dovrel::testing::NotificationStandIn;

// Page script helpers: the server's address, and calls made as anyone.
constexpr char kCalls[] = R"JS(
const server = localStorage.getItem('dovrel.server');
const call = async (method, path, token, body) => {
  const answer = await fetch(server + '/v1' + path, {
    method, headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: 'Bearer ' + token } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(method + ' ' + path + ': ' + answer.status + ' ' + await answer.text());
  return answer.status === 204 ? null : answer.json();
};
const signIn = async (email) => (await call('POST', '/auth/sign-in', null, { email, password: 'dore-demo-2026' })).token;
)JS";

class InboxNotice : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body but not TearDown, which therefore checks
        // each pointer before using it.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run this test through scripts/with-display.sh";
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run this test through dbus-run-session";
        ASSERT_FALSE(dovrel::app::embedded_files_are_placeholder())
            << "the client was not built when the shell was: build it (npm run build), then build the shell again";
        std::string why;
        // The service has to be ready before the program starts, or an early notice could find
        // nobody to take it.
        ASSERT_TRUE(service.ready(why)) << why;
        // Port 0 leaves the choice of port to the system, so runs do not collide. The password set
        // here must equal the one signIn sends in kCalls.
        server = Child::start({DOVREL_REPO_ROOT "/node_modules/.bin/tsx", "devserver/src/cli.ts", "--port", "0", "--seed",
                               "demo"},
                              {{"DOVREL_DEMO_PASSWORD", "dore-demo-2026"}}, DOVREL_REPO_ROOT);
        ASSERT_TRUE(server);
        auto line = server->wait_for_line("Dovrel Dore development server listening on ", 60s);
        ASSERT_TRUE(line) << server->stderr_text();
        // The address is the last word of the line. Trailing slashes are dropped because kCalls
        // appends "/v1" to it.
        address = line->substr(line->rfind(' ') + 1);
        while (!address.empty() && address.back() == '/') address.pop_back();

        // Named by process id, so that runs side by side do not share sign-in data or caches.
        home = std::filesystem::temp_directory_path() / ("dovrel-inbox-notice-" + std::to_string(getpid()));
        app = Child::start({DOVREL_WORK_PROBE}, {{"XDG_DATA_HOME", (home / "data").string()},
                                                 {"XDG_CACHE_HOME", (home / "cache").string()},
                                                 {"XDG_CONFIG_HOME", (home / "config").string()}});
        ASSERT_TRUE(app);
        ASSERT_TRUE(app->wait_for_line("READY", 30s)) << app->stderr_text();
        ASSERT_TRUE(app->wait_for_line("LOADED", 30s)) << app->stderr_text();
    }
    // The program stops before its directories are removed, as it could still be writing to them.
    // The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        if (app) app->stop();
        if (server) server->stop();
        if (x) XCloseDisplay(x);
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    // Runs page script; the JSON answer, or "no answer: ...".
    std::string run(const std::string &body, std::chrono::milliseconds timeout = 15s) {
        // A fresh number for each script ties a RESULT line to its request, so a late answer to an
        // earlier script is not taken for this one.
        const std::string id = std::to_string(next++);
        // The program reads one script per line, so line breaks become blanks. Scripts must
        // therefore end statements with semicolons and hold no "//" comments, which would swallow
        // everything after them.
        std::string one_line = body;
        for (char &c : one_line)
            if (c == '\n') c = ' ';
        app->write_line(id + " " + one_line);
        auto line = app->wait_for_line("RESULT " + id + " ", timeout);
        // "RESULT " is 7 characters and the blank after the id one more: for id 12 the answer
        // starts at 8 + 2 = 10.
        return line ? line->substr(8 + id.size()) : "no answer: " + app->stderr_text();
    }

    // Repeats the script until it gives the expected answer. On time-out the last answer is
    // returned, so the failed comparison shows what the page said.
    std::string until(const std::string &body, const std::string &expected, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string answer;
        while (std::chrono::steady_clock::now() < deadline) {
            answer = run(body);
            if (answer == expected) break;
            std::this_thread::sleep_for(200ms);
        }
        return answer;
    }

    // Another window opens and the window manager gives it the focus, as when the person works elsewhere.
    void focus_elsewhere() {
        // The connection stays open until TearDown: closing it would destroy the window and could
        // give the focus back to the app.
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 200, 0, 0, 0);
        XMapRaised(x, other);
        // Waits until the X server has handled the requests. The window manager moves the focus in
        // its own time, so the caller still has to poll for it.
        XSync(x, False);
    }

    NotificationStandIn service;
    std::unique_ptr<Child> server, app;
    std::string address;
    std::filesystem::path home;
    Display *x = nullptr;
    int next = 1;
};

// The order matters: sign in, let the first inbox load settle, take the focus away, and only then
// create the item. An item created earlier would count as already waiting, and one created with
// the focus still here would not test the case of being away.
TEST_F(InboxNotice, ANewInboxItemWhileAwayReachesTheDesktopOnceAndOpensTheInbox) {
    // Signed in as the demo person, at the workspace's home.
    ASSERT_EQ(run("localStorage.setItem('dovrel.server', " + std::string("'") + address + "'); return true"),
              "true");
    // The reload is put off with a timer so that the script can return its answer before its page
    // goes away.
    ASSERT_EQ(run(std::string(kCalls) + R"JS(
      localStorage.setItem('dovrel.token', await signIn('demo@dovrel.test'));
      setTimeout(() => location.reload(), 0);
      return true;
    )JS"),
              "true");
    // The navigation appears only after the reload, so this waits for the signed-in page. A script
    // cut off by the reload just counts as a wrong answer and is tried again.
    ASSERT_EQ(until("return !!document.querySelector('nav[aria-label=\"Places\"]')", "true", 30s), "true")
        << app->stderr_text();
    // The inbox present at the start only records its keys.
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(service.notices().empty()) << "items waiting before the window opened are never shown";

    focus_elsewhere();
    EXPECT_EQ(until("return document.hasFocus()", "false", 10s), "false");

    // Maya mentions the demo person in a new Discuss thread of Storefront.
    ASSERT_EQ(run(std::string(kCalls) + R"JS(
      const me = await call('GET', '/me', localStorage.getItem('dovrel.token'));
      const maya = await signIn('maya@dovrel.test');
      const workspace = me.workspaces.find((w) => w.name === 'Northwind Labs');
      const projects = await call('GET', '/workspaces/' + workspace.id + '/projects', maya);
      const storefront = projects.find((p) => p.name === 'Storefront');
      await call('POST', '/projects/' + storefront.id + '/threads', maya, {
        title: '', body: '@Robin Hale can you look at the launch checklist?', mentions: [me.user.id], bots: [], agents: [],
      });
      return true;
    )JS", 15s),
              "true");

    auto received = service.wait_for_notices(1, 30s);
    ASSERT_TRUE(received) << app->stderr_text();
    const auto notice = received->at(0);
    EXPECT_NE(notice.summary.find("mentioned you"), std::string::npos) << notice.summary;
    EXPECT_NE(notice.body.find("Storefront"), std::string::npos) << notice.body;
    // Time for a second notice to turn up; counting at once would pass even if a duplicate were on
    // its way.
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(service.notices().size(), 1u) << "the item reaches the desktop once";

    service.click(notice.id, "");
    // Polled, because the click has to travel over the bus and through the program before the page
    // changes its path.
    EXPECT_EQ(until("return location.pathname.includes('/inbox')", "true", 10s), "true");
}

}  // namespace
