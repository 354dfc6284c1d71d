/*
 * Translates directions to names and back through one table, and to numeric codes through the
 * enum's own values.
 */
#include "chrome/directions.h"

#include <array>
#include <utility>

namespace dovrel::chrome {

namespace {
constexpr std::array<std::pair<Direction, std::string_view>, 9> kNames{{
    {Direction::NorthWest, "NorthWest"},
    {Direction::North, "North"},
    {Direction::NorthEast, "NorthEast"},
    {Direction::East, "East"},
    {Direction::SouthEast, "SouthEast"},
    {Direction::South, "South"},
    {Direction::SouthWest, "SouthWest"},
    {Direction::West, "West"},
    {Direction::Move, "Move"},
}};
}  // namespace

std::string_view direction_name(Direction d) {
    for (const auto &[dir, name] : kNames)
        if (dir == d) return name;
    // The table covers the whole enum, so only a value cast from outside it gets here.
    return "Move";
}

long direction_code(Direction d) { return static_cast<long>(d); }

std::optional<Direction> edge_named(std::string_view name) {
    // The table lists Move for direction_name, so it has to be left out here.
    for (const auto &[dir, n] : kNames)
        if (n == name && dir != Direction::Move) return dir;
    return std::nullopt;
}

}  // namespace dovrel::chrome
