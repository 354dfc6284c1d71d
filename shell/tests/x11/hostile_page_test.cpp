// A page that talks to the host the way no page of ours would: raw call text
// straight to the bridge's relay, and a gsettings that never answers. The
// real program under Xvfb with the test window manager.
#include <gtest/gtest.h>

#include "child.h"
#include "session.h"
#include "test_wm_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Posts `text` as a call, past the bridge object, and resolves with the
// relay's answer ({id, ok, value | error}).
constexpr char kPost[] = R"JS(
const post = (text) => new Promise((resolve) => {
  const id = 'hostile-' + Math.random();
  const heard = (event) => {
    const answer = JSON.parse(event.detail);
    if (answer.id !== id) return;
    document.removeEventListener('dovrel-host-answer', heard);
    resolve(answer);
  };
  document.addEventListener('dovrel-host-answer', heard);
  document.dispatchEvent(new CustomEvent('dovrel-host-call', { detail: JSON.stringify({ id, text }) }));
});
)JS";

class HostilePage : public dovrel::testing::TestWmFixture {
protected:
    // True when the window manager is asked to move or resize within `timeout`.
    bool wm_hears_a_drag(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            auto line = wm->wait_for_line("CLIENT ", left);
            if (!line) return false;
            if (line->find("_NET_WM_MOVERESIZE") != std::string::npos) return true;
        }
    }
};

TEST_F(HostilePage, HostileCallsAreRefusedAndTheProgramCarriesOn) {
    start_probe();
    // 100,000 nested arrays; a NUL inside an edge name; a megabyte of text.
    EXPECT_EQ(session.run(std::string(kPost) + R"JS(
      const deep = await post('{"cmd":"shell_info","args":{"x":' + '['.repeat(100000) + ']'.repeat(100000) + '}}');
      const nul = await post('{"cmd":"start_window_resize","args":{"edge":"North\\u0000junk","x":1,"y":1}}');
      const huge = await post('{"cmd":"start_window_resize","args":{"edge":"' + 'N'.repeat(1 << 20) + '","x":1,"y":1}}');
      return [deep.ok, nul.ok, nul.error, huge.ok];
    )JS", 30s),
              R"(RESULT [false,false,"the call holds a NUL character",false])");
    EXPECT_FALSE(wm_hears_a_drag(1s)) << "the NUL edge must not resize the window";

    // A seeded run of malformed and random calls; every one is answered.
    EXPECT_EQ(session.run(std::string(kPost) + R"JS(
      let seed = 20240611;
      const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
      const pieces = ['{', '}', '[', ']', '"', ':', ',', '\\', '\\u0000', "'", '/*', 'null', '1e999', 'cmd',
                      'shell_info', 'start_window_move', 'args', '{"$dovrelNumber":"NaN"}', '\u00e9', '\u0000'];
      const valid = '{"cmd":"start_window_move","args":{"x":1,"y":2}}';
      let answered = 0;
      for (let i = 0; i < 300; i++) {
        let text;
        if (random(2)) {
          text = '';
          for (let k = random(40); k > 0; k--) text += pieces[random(pieces.length)];
        } else {
          const at = random(valid.length);
          text = valid.slice(0, at) + pieces[random(pieces.length)] + valid.slice(at + random(4));
        }
        const answer = await post(text);
        if (typeof answer.ok === 'boolean') answered++;
      }
      return answered;
    )JS", 60s),
              "RESULT 300");
    // Still alive and still answering.
    EXPECT_EQ(session.run("return (await window.__DOVREL_HOST__.invoke('shell_info')).kind;"), "RESULT \"desktop\"");
    EXPECT_FALSE(session.app().wait(0ms)) << session.app().stderr_text();
}

TEST_F(HostilePage, AHungGsettingsHoldsNoOtherCommand) {
    const auto bin = session.home() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "gsettings") << "#!/bin/sh\nexec /bin/sleep 30\n";
    std::filesystem::permissions(bin / "gsettings", std::filesystem::perms::owner_all);
    const char *path = std::getenv("PATH");
    start_probe({{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_EQ(session.run(R"JS(
      const h = window.__DOVREL_HOST__;
      const order = [];
      const layout = h.invoke('window_button_layout').then((v) => order.push(['layout', v]));
      const info = h.invoke('shell_info').then((v) => order.push(['info', v.kind]));
      await Promise.all([layout, info]);
      return order;
    )JS", 10s),
              R"(RESULT [["info","desktop"],["layout",null]])");
}

}  // namespace
