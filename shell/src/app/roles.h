// The executable is both the application and every engine sub-process.
#pragma once

#include <span>
#include <string_view>

namespace dovrel::app {

enum class Role { Application, SubProcess };

// Any argument (in any position) starting with "--type=" selects the
// sub-process role.
Role role_for(std::span<const std::string_view> args);
Role role_for(int argc, char **argv);

}  // namespace dovrel::app
