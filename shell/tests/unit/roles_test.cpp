#include "app/roles.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using dovrel::app::Role;
using dovrel::app::role_for;

struct RoleCase {
    std::vector<std::string_view> args;
    Role expected;
};

class RoleTest : public testing::TestWithParam<RoleCase> {};

TEST_P(RoleTest, PicksTheRoleFromAnyArgument) {
    EXPECT_EQ(role_for(GetParam().args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RoleTest,
    testing::Values(RoleCase{{"dovrel-work"}, Role::Application},
                    RoleCase{{"dovrel-work", "--type=renderer"}, Role::SubProcess},
                    // third argument as good as the first
                    RoleCase{{"dovrel-work", "--lang=en", "--type=gpu-process"}, Role::SubProcess},
                    RoleCase{{"dovrel-work", "--a", "--b", "--type=utility", "--c"}, Role::SubProcess},
                    // "--type=" with nothing after it still counts
                    RoleCase{{"dovrel-work", "--type="}, Role::SubProcess},
                    // no equals sign, a single dash, or the switch inside another word do not
                    RoleCase{{"dovrel-work", "--type", "renderer"}, Role::Application},
                    RoleCase{{"dovrel-work", "-type=renderer"}, Role::Application},
                    RoleCase{{"dovrel-work", "x--type=renderer"}, Role::Application},
                    RoleCase{{"dovrel-work", "--Type=renderer"}, Role::Application},
                    RoleCase{{"dovrel-work", "--types=renderer"}, Role::Application}));

}  // namespace
