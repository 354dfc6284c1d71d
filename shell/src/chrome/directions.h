// Move and resize directions, with the codes of _NET_WM_MOVERESIZE.
#pragma once

#include <optional>
#include <string_view>

namespace dovrel::chrome {

enum class Direction {
    NorthWest = 0,
    North = 1,
    NorthEast = 2,
    East = 3,
    SouthEast = 4,
    South = 5,
    SouthWest = 6,
    West = 7,
    Move = 8,
};

std::string_view direction_name(Direction d);
long direction_code(Direction d);

// The resize edges by exact, case-sensitive name; "Move" is not an edge.
std::optional<Direction> edge_named(std::string_view name);

}  // namespace dovrel::chrome
