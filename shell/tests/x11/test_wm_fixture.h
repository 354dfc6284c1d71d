// A fixture for tests that run the program on its own X server under the test
// window manager, which prints each request a client sends it.
#pragma once

#include "child.h"
#include "session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dovrel::testing {

class TestWmFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(session.start_x(why)) << why;
        wm = session.spawn({DOVREL_TEST_WM});
        ASSERT_TRUE(wm);
        ASSERT_TRUE(wm->wait_for_line("WM READY", std::chrono::seconds(10))) << wm->stderr_text();
    }
    void TearDown() override {
        if (wm) wm->stop();
    }
    void start_probe(std::map<std::string, std::optional<std::string>> env = {}) {
        std::string why;
        ASSERT_TRUE(session.start_app(DOVREL_WORK_PROBE, why, std::move(env))) << why;
    }

    Session session;
    std::unique_ptr<Child> wm;
};

}  // namespace dovrel::testing
