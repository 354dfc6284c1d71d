/*
 * Picks the process role by scanning the arguments, argv[0] included, and falls back to the
 * application when none matches.
 */
#include "app/roles.h"

#include <vector>

namespace dovrel::app {

Role role_for(std::span<const std::string_view> args) {
    for (std::string_view a : args)
        if (a.starts_with("--type=")) return Role::SubProcess;
    return Role::Application;
}

Role role_for(int argc, char **argv) {
    std::vector<std::string_view> args(argv, argv + argc);
    return role_for(args);
}

}  // namespace dovrel::app
