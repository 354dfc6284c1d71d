// The one window the shell ever creates.
#pragma once

namespace dovrel::app {

struct WindowConfig {
    const char *label;
    const char *title;
    const char *content;  // path inside the embedded files
    int width, height;
    int min_width, min_height;
    bool decorations;
    bool transparent;
    bool resizable;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = "Dovrel Dore",
    .content = "index.html",
    .width = 1440,
    .height = 900,
    .min_width = 1024,
    .min_height = 640,
    .decorations = false,
    .transparent = true,
    .resizable = true,
};

// The page's origin: a scheme of our own, registered as secure and CORS-enabled.
inline constexpr char kPageScheme[] = "dovrel";
inline constexpr char kPageOrigin[] = "dovrel://app";
inline constexpr char kPageUri[] = "dovrel://app/index.html";

}  // namespace dovrel::app
