/*
 * Computes the row-by-row outline of a rounded window and converts page pixels to physical ones,
 * rounding and clamping both.
 */
#include "chrome/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dovrel::chrome {

bool corner_radius_accepted(double radius) {
    return std::isfinite(radius) && radius >= 0.0 && radius <= kMaxCornerRadius;
}

std::vector<ShapeRect> rounded_shape(double radius, double scale, int width, int height) {
    long r = std::max(0L, static_cast<long>(std::round(radius * scale)));
    // Capping at half of each side keeps top and bottom rows from overlapping: radius 14 at scale
    // 2 asks for 28 rows, but a height of 40 allows 20.
    long n = std::min({r, static_cast<long>(width / 2), static_cast<long>(height / 2)});
    n = std::max(0L, n);
    std::vector<ShapeRect> rects;
    rects.reserve(static_cast<size_t>(2 * n + 1));
    const double nn = static_cast<double>(n);
    for (long i = 0; i < n; ++i) {
        const double k = static_cast<double>(n - i);
        // Circle inset at the row's middle: with n = 28, row 0 has k - 0.5 = 27.5, so 28 -
        // sqrt(27.75) = 22.7 gives 23 pixels.
        long d = std::lround(nn - std::sqrt(std::max(0.0, nn * nn - (k - 0.5) * (k - 0.5))));
        d = std::max(0L, d);
        const auto w = static_cast<uint16_t>(std::max(0L, width - 2 * d));
        rects.push_back({static_cast<int16_t>(d), static_cast<int16_t>(i), w, 1});
        rects.push_back({static_cast<int16_t>(d), static_cast<int16_t>(height - 1 - i), w, 1});
    }
    rects.push_back({0, static_cast<int16_t>(n), static_cast<uint16_t>(std::max(0, width)),
                     static_cast<uint16_t>(std::max(0L, height - 2 * n))});
    return rects;
}

int32_t to_physical(double page_pixels, double scale) {
    const double v = std::round(page_pixels * scale);  // halves away from zero
    // Clamping would let NaN through, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(v, lo, hi));
}

}  // namespace dovrel::chrome
