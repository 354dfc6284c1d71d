// Who the application is. Fixed at build time.
#pragma once

namespace dovrel::app {

inline constexpr char kProductName[] = "Dovrel Dore";
inline constexpr char kVersion[] = "0.1.0";
inline constexpr char kApplicationId[] = "ded.odurozazud.idododa";
inline constexpr char kPackageName[] = "dovrel-work-desktop";
inline constexpr char kPackageDescription[] = "Dovrel Dore desktop shell";
inline constexpr char kWindowClass[] = "dovrel-work";

}  // namespace dovrel::app
