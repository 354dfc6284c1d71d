// The real executable, without a display.
#include "child.h"

#include <gtest/gtest.h>

namespace {

using dovrel::testing::Child;
using namespace std::chrono_literals;

// The second argument list puts the switch last, after others, so looking only at the first
// argument would fail. Both output streams must stay empty.
TEST(Process, SubProcessRoleExitsZeroAndOpensNothing) {
    for (auto args : std::vector<std::vector<std::string>>{{DOVREL_WORK, "--type=renderer"},
                                                           {DOVREL_WORK, "--lang=en", "--x", "--type=gpu-process"}}) {
        auto child = Child::start(args, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        ASSERT_TRUE(child);
        // Compared with an optional, so a child that gives no exit code in time fails too.
        EXPECT_EQ(child->wait(10s), std::optional<int>(0));
        EXPECT_EQ(child->stderr_text(), "");
        EXPECT_EQ(child->stdout_seen(), "");
    }
}

// The same environment without a --type switch: here the program must try to open its window, and
// fail with a message as well as the code.
TEST(Process, ApplicationWithoutADisplayFailsWith101) {
    auto child = Child::start({DOVREL_WORK}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->wait(20s), std::optional<int>(101));
    EXPECT_NE(child->stderr_text().find("error while running Dovrel Dore"), std::string::npos)
        << child->stderr_text();
}

}  // namespace
