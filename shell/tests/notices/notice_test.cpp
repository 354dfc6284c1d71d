// Web notices of the app's page become desktop notifications: the real
// program under Xvfb with the test window manager, on a private session bus
// (run through dbus-run-session) where a stand-in plays the desktop's
// notification service.
#include <gtest/gtest.h>

#include "notification_standin.h"
#include "session.h"
#include "test_wm_fixture.h"

#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;
using dovrel::testing::NotificationStandIn;

class DesktopNoticesTest : public dovrel::testing::TestWmFixture {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run this test through dbus-run-session";
        std::string why;
        ASSERT_TRUE(service.ready(why)) << why;
        TestWmFixture::SetUp();
    }

    // Polls page script until it answers `expected` or time runs out; the last answer.
    std::string until(const std::string &body, const std::string &expected, std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string answer;
        while (std::chrono::steady_clock::now() < deadline) {
            answer = session.run(body);
            if (answer == expected) break;
            std::this_thread::sleep_for(100ms);
        }
        return answer;
    }

    bool wm_hears(const std::string &what, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            auto line = wm->wait_for_line("CLIENT ", left);
            if (!line) return false;
            if (line->find(what) != std::string::npos) return true;
        }
    }

    NotificationStandIn service;
};

TEST_F(DesktopNoticesTest, ThePageShowsNoticesThroughTheDesktopAndHearsTheirClicks) {
    start_probe();
    // Granted from the first script on: the page never has to ask.
    EXPECT_EQ(session.run("return Notification.permission"), R"(RESULT "granted")");

    EXPECT_EQ(session.run(R"JS(
      window.heard = [];
      const n = new Notification('Ada <b>mentioned</b> you', { body: 'In <i>STO</i> & more', tag: 'm:1' });
      n.onclick = () => window.heard.push('click 1');
      n.onclose = () => window.heard.push('close 1');
      window.first = n;
      return true;
    )JS"),
              "RESULT true");
    auto received = service.wait_for_notices(1, 10s);
    ASSERT_TRUE(received) << session.app().stderr_text();
    const auto first = received->at(0);
    EXPECT_EQ(first.app_name, "Dovrel Dore");
    EXPECT_EQ(first.summary, "Ada <b>mentioned</b> you") << "the summary is plain text";
    EXPECT_EQ(first.body, "In &lt;i&gt;STO&lt;/i&gt; &amp; more") << "a service that reads markup gets it escaped";
    EXPECT_EQ(first.replaces_id, 0u);
    EXPECT_EQ(first.actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(first.string_hints.count("desktop-entry") ? first.string_hints.at("desktop-entry") : "", "ded.odurozazud.idododa");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(service.notices().size(), 1u) << "one notice reaches the desktop once";

    // The same tag replaces the notice shown, as on the web: the first leaves the desktop.
    session.run(R"JS(
      const n = new Notification('Ada wrote again', { body: 'Twice', tag: 'm:1' });
      n.onclick = () => { window.heard.push('click 2'); n.close(); };
      window.second = n;
      return true;
    )JS");
    received = service.wait_for_notices(2, 10s);
    ASSERT_TRUE(received);
    const auto second = received->at(1);
    EXPECT_TRUE(service.wait_for_close(first.id, 10s));

    // A click brings the window forward and reaches the page's handler.
    service.click(second.id, "stand-in-token_TIME1234");
    EXPECT_EQ(until("return window.heard.includes('click 2')", "RESULT true"), "RESULT true");
    EXPECT_TRUE(wm_hears("_NET_ACTIVE_WINDOW", 5s)) << "the window asks to be made active" << session.app().stderr_text();

    // The page closes a notice: it leaves the desktop too.
    session.run(R"JS(
      window.third = new Notification('Build failed', { body: 'STO-4' });
      return true;
    )JS");
    received = service.wait_for_notices(3, 10s);
    ASSERT_TRUE(received);
    const uint32_t third = received->at(2).id;
    session.run("window.third.close(); return true;");
    EXPECT_TRUE(service.wait_for_close(third, 10s));

    // The person dismisses a notice on the desktop: the page hears it close.
    session.run(R"JS(
      const n = new Notification('Memory waits for your review', { body: 'Storefront' });
      n.onclose = () => window.heard.push('close 4');
      return true;
    )JS");
    received = service.wait_for_notices(4, 10s);
    ASSERT_TRUE(received);
    service.dismiss(received->at(3).id);
    EXPECT_EQ(until("return window.heard.includes('close 4')", "RESULT true"), "RESULT true");
    EXPECT_EQ(session.run("return window.heard.includes('click 1')"), "RESULT false")
        << "a replaced notice is not clicked";
}

TEST_F(DesktopNoticesTest, AFrameOfAnotherOriginShowsNothing) {
    start_probe();
    // A sandboxed frame has an origin of its own: it asks, then tries anyway.
    EXPECT_EQ(session.run(R"JS(
      const frame = document.createElement('iframe');
      frame.srcdoc = `<script>Notification.requestPermission().then((p) => {
        try { new Notification('From a frame'); } catch (e) {}
        parent.postMessage(p, '*');
      })</script>`;
      frame.sandbox = 'allow-scripts';
      const answer = new Promise((resolve) => addEventListener('message', (e) => resolve(e.data), { once: true }));
      document.body.append(frame);
      return await answer;
    )JS", 15s),
              R"(RESULT "denied")");
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(service.notices().empty());
}

}  // namespace
