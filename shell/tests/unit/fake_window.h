// A stand-in for the main window, for chrome tests without a display.
#pragma once

#include "host/window.h"

#include <functional>
#include <mutex>
#include <vector>

// Answers with fixed values except for `scale`, which a test may set. Tasks and listeners are only
// stored: nothing here runs them, so a test calls them itself or checks that there are none.
struct FakeWindow : dovrel::host::Window {
    std::optional<double> scale = 1.0;
    std::vector<std::function<void(dovrel::host::Window &)>> main_tasks;
    std::vector<std::function<void(dovrel::host::Window &, dovrel::host::WindowEvent)>> listeners;
    std::mutex lock;

    std::optional<double> scale_factor() const override { return scale; }
    bool is_maximized() const override { return false; }
    bool is_fullscreen() const override { return false; }
    std::optional<std::pair<int, int>> physical_size() const override { return std::pair{800, 600}; }
    std::optional<unsigned long> x11_window() const override { return std::nullopt; }
    void add_listener(std::function<void(dovrel::host::Window &, dovrel::host::WindowEvent)> l) override {
        listeners.push_back(std::move(l));
    }
    // May be called from several threads, hence the lock. A test reading main_tasks directly must
    // do so when no other thread can still add to it.
    void run_on_main(std::function<void(dovrel::host::Window &)> task) override {
        std::lock_guard g(lock);
        main_tasks.push_back(std::move(task));
    }
};
