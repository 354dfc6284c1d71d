/*
 * Prints how far into the process's life each start-up step is reached: the boot-time clock now,
 * minus the kernel's start time for this process, both counted from boot. The switch and the start
 * time are each read once and kept in function statics.
 */
#include "app/startup_trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace dovrel::app {

namespace {

// When the kernel started this process, on the boot-time clock, in ms.
double process_start_ms() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name may itself hold spaces or ')', so only the last ')' ends it.
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips ") ". The start time is in clock ticks: at 100 a second, 12345 becomes 123450 ms.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; starttime is field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtod(field.c_str(), nullptr) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return -1;
}

double boot_clock_ms() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void trace_startup(const char *step, const char *detail) {
    static const bool on = std::getenv("DOVREL_TRACE_STARTUP") != nullptr;
    if (!on) return;
    static const double start = process_start_ms();
    std::fprintf(stderr, "dovrel-work: start-up %.1f %s%s%s\n", boot_clock_ms() - start, step, detail ? " " : "",
                 detail ? detail : "");
}

void trace_startup(const char *step) { trace_startup(step, nullptr); }

}  // namespace dovrel::app
