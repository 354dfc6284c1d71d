// The rounded-corner window shape, as X rectangles. Pure; no X calls.
#pragma once

#include <cstdint>
#include <vector>

namespace dovrel::chrome {

struct ShapeRect {
    int16_t x, y;
    uint16_t width, height;
    bool operator==(const ShapeRect &) const = default;
};

inline constexpr double kInitialCornerRadius = 14.0;
inline constexpr double kMaxCornerRadius = 64.0;

// Accepted radii: finite, 0 to 64 inclusive.
bool corner_radius_accepted(double radius);

// The 2n + 1 rectangles for a physical window of width x height at `scale`
// with corners rounded by `radius` logical pixels: n top rows, each followed
// by its mirror row at the bottom, then the middle band.
std::vector<ShapeRect> rounded_shape(double radius, double scale, int width, int height);

// Rounds halves away from zero and clamps to the signed 32-bit range; NaN is 0.
int32_t to_physical(double page_pixels, double scale);

}  // namespace dovrel::chrome
