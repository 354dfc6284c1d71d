// One test session on its own X server: Xvfb (-noreset), optionally a window
// manager, and the program; plus the test's own X connection to look at the
// window. Everything is stopped by pid when the session ends, and the
// program's data and cache folders (with the web processes' .flatpak
// folders) live in a temporary home that is removed.
#pragma once

#include "child.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace dovrel::testing {

class Session {
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Starts Xvfb; false (with a reason) if it does not come up.
    bool start_x(std::string &why);
    // Starts a program on the display: argv[0] is the program.
    std::unique_ptr<Child> spawn(const std::vector<std::string> &argv,
                                 std::map<std::string, std::optional<std::string>> env = {}) const;
    // Starts the program under test and waits for READY and LOADED (probe only).
    bool start_app(const std::string &program, std::string &why,
                   std::map<std::string, std::optional<std::string>> env = {});

    // Runs `body` (the body of an async function) in the page; "RESULT <json>"
    // or "ERROR <message>" without the id.
    std::string run(const std::string &body, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    const std::string &display_name() const { return display_; }
    // The temporary home: XDG data, cache and config folders live below it.
    const std::filesystem::path &home() const { return home_; }
    Display *x() const { return x_; }
    Child &app() { return *app_; }
    std::string ready_line;

    // The program's mapped top-level window with class "dovrel-work" (0 if none).
    unsigned long app_window() const;

private:
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> app_;
    std::string display_;
    Display *x_ = nullptr;
    std::filesystem::path home_;
    int next_id_ = 1;
};

}  // namespace dovrel::testing
