// The host bridge: page script calls named native commands with one JSON
// object of arguments and awaits a JSON answer. Arguments are checked
// against each command's declaration before it runs: a missing or mistyped
// argument is refused with an error and the command does not run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dovrel::host {

enum class ArgType { Number, Text };

struct ArgDecl {
    std::string name;
    ArgType type;
};

class Args {
public:
    double number(const std::string &name) const { return std::get<double>(values_.at(name)); }
    const std::string &text(const std::string &name) const { return std::get<std::string>(values_.at(name)); }
    void set(const std::string &name, std::variant<double, std::string> v) { values_[name] = std::move(v); }

private:
    std::map<std::string, std::variant<double, std::string>> values_;
};

// Where a command runs: window operations on the main thread, the shell's
// own commands on a worker (they hand their X11 work to the main thread).
enum class RunOn { Main, Worker };

// Gives a command's answer (JSON text) later; call it once, on any thread.
using Answer = std::function<void(std::string json)>;

struct Command {
    std::string name;
    std::vector<ArgDecl> args;
    RunOn run_on;
    std::function<std::string(const Args &)> run;  // returns the answer as JSON text
    // Instead of `run`, for a command that must wait for something (a program,
    // say) without holding a thread: starts the work on the thread that handles
    // the call (the main thread) and answers when it is done.
    std::function<void(const Args &, Answer)> start = nullptr;
};

struct ParsedCall {
    // Shared so that a call still running keeps its command, whatever the
    // bridge's table does meanwhile.
    std::shared_ptr<const Command> command;
    Args args;
    std::string error;  // set when the call is refused
};

class Bridge {
public:
    using Reply = std::function<void(bool ok, const std::string &json_or_error)>;

    explicit Bridge(std::string allowed_origin);
    ~Bridge();
    Bridge(const Bridge &) = delete;
    Bridge &operator=(const Bridge &) = delete;

    void add(Command command);
    bool has(std::string_view name) const;

    // Parses {"cmd": name, "args": {...}} and checks the arguments. Text
    // beyond the limits of call_limits.h is refused before it is parsed.
    ParsedCall parse(std::string_view message) const;

    // Entry from the page (main thread). Refuses other origins and bad calls;
    // otherwise runs the command where it belongs and replies once.
    void handle(std::string_view origin, std::string_view message, Reply reply);

    // Waits for commands still running on workers; later calls are refused.
    void drain();

private:
    struct Worker;
    std::string allowed_origin_;
    std::map<std::string, std::shared_ptr<const Command>, std::less<>> commands_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace dovrel::host
