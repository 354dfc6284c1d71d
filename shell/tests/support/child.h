// A child process for tests: argument vector, environment changes, stdin to
// write to, stdout read line by line, stderr collected. Ended by its pid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dovrel::testing {

using namespace std::chrono_literals;

class Child {
public:
    // `env`: name -> value; an empty optional removes the variable.
    // The child leads a process group of its own; stop() ends that group.
    static std::unique_ptr<Child> start(const std::vector<std::string> &argv,
                                        const std::map<std::string, std::optional<std::string>> &env = {},
                                        const std::string &cwd = {});
    ~Child();

    pid_t pid() const { return pid_; }
    void write_line(const std::string &line);
    void close_stdin();
    // Next stdout line, or nullopt when none came within `timeout` (or EOF).
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Reads stdout lines until one starts with `prefix`; returns it.
    std::optional<std::string> wait_for_line(const std::string &prefix, std::chrono::milliseconds timeout);
    std::string stderr_text();
    std::string stdout_seen();
    // Exit status (or 128 + signal); nullopt on time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after a grace period; returns the status.
    int stop();

private:
    Child() = default;
    pid_t pid_ = -1;
    int in_ = -1;
    std::optional<int> status_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::string all_out_, err_;
    bool out_closed_ = false;
    std::thread out_reader_, err_reader_;
};

// True when nothing listens on 127.0.0.1:port.
bool port_is_free(int port);

// A plain HTTP GET to 127.0.0.1:port; the body, or nullopt on failure.
std::optional<std::string> http_get(int port, const std::string &path);

}  // namespace dovrel::testing
