/*
 * Runs a program with its three standard streams on pipes, and offers small loopback TCP helpers.
 * start forks the program and begins two threads that drain its output into buffers guarded by
 * lock_, so it does not stall on a full pipe while a test is busy. read_line and wait_for_line
 * take lines from the queue the first thread fills. wait reaps the process and keeps the result in
 * status_, which later calls to wait and stop return at once.
 */
#include "child.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char **environ;

namespace dovrel::testing {

// Entries in env are laid over the current environment: a value sets or replaces a variable,
// nullopt removes it. Returns null when a pipe or the fork fails; a program that cannot be run
// shows up later as exit code 127.
std::unique_ptr<Child> Child::start(const std::vector<std::string> &argv,
                                    const std::map<std::string, std::optional<std::string>> &env,
                                    const std::string &cwd) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps these ends out of other children, which would otherwise hold the pipes open
    // and delay end of file. dup2 clears the flag on the copies at 0, 1 and 2.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return nullptr;
    std::vector<std::string> env_strings;
    for (char **e = environ; *e; ++e) {
        std::string s = *e;
        std::string name = s.substr(0, s.find('='));
        if (!env.count(name)) env_strings.push_back(s);
    }
    for (const auto &[name, value] : env)
        if (value) env_strings.push_back(name + "=" + *value);
    // These point into env_strings and argv_copy, which must not change from here on. All of it is
    // built before the fork, because the child of a threaded process must not allocate: another
    // thread may have held the heap's lock.
    std::vector<char *> envp, args;
    for (auto &s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (auto &s : argv_copy) args.push_back(s.data());
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Puts the child in a process group numbered by its own pid, so stop() can also reach the
        // processes it starts.
        setpgid(0, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent drops the child's ends; while it held a write end, the readers would never see
    // end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    std::unique_ptr<Child> c(new Child());
    c->pid_ = pid;
    c->in_ = in[1];
    Child *self = c.get();
    c->out_reader_ = std::thread([self, fd = out[0]] {
        std::string partial;
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            std::lock_guard g(self->lock_);
            self->all_out_.append(buf, static_cast<size_t>(n));
            partial.append(buf, static_cast<size_t>(n));
            size_t nl;
            // A read can end anywhere: "REA" and then "DY\nLO" queue "READY" and keep "LO" for
            // later. A last piece without a newline reaches all_out_ but not the queue.
            while ((nl = partial.find('\n')) != std::string::npos) {
                self->lines_.push_back(partial.substr(0, nl));
                partial.erase(0, nl + 1);
            }
            self->changed_.notify_all();
        }
        close(fd);
        std::lock_guard g(self->lock_);
        // Wakes a read_line that would otherwise wait out its full time for output that cannot
        // come.
        self->out_closed_ = true;
        self->changed_.notify_all();
    });
    c->err_reader_ = std::thread([self, fd = err[0]] {
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            std::lock_guard g(self->lock_);
            self->err_.append(buf, static_cast<size_t>(n));
        }
        close(fd);
    });
    return c;
}

// Stopping comes first, so that the pipes close and the joins can return. wait() may have joined
// the readers already, hence the checks.
Child::~Child() {
    if (!status_) stop();
    if (in_ >= 0) close(in_);
    if (out_reader_.joinable()) out_reader_.join();
    if (err_reader_.joinable()) err_reader_.join();
}

void Child::write_line(const std::string &line) {
    std::string l = line + "\n";
    if (in_ >= 0) (void)!::write(in_, l.data(), l.size());
}

void Child::close_stdin() {
    if (in_ >= 0) close(in_);
    // Marks the pipe as closed, so the destructor does not close the number again and write_line
    // does nothing.
    in_ = -1;
}

// Lines still queued are handed out even after the output has closed; nullopt means the queue
// stayed empty until the timeout or the close.
std::optional<std::string> Child::read_line(std::chrono::milliseconds timeout) {
    std::unique_lock g(lock_);
    changed_.wait_for(g, timeout, [this] { return !lines_.empty() || out_closed_; });
    if (lines_.empty()) return std::nullopt;
    std::string l = lines_.front();
    lines_.pop_front();
    return l;
}

// Lines that do not match are taken off the queue and lost, so wait for lines in the order they
// are printed. The timeout covers the whole search, not each line.
std::optional<std::string> Child::wait_for_line(const std::string &prefix, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto line = read_line(left);
        if (!line) return std::nullopt;
        if (line->starts_with(prefix)) return line;
    }
}

std::string Child::stderr_text() {
    std::lock_guard g(lock_);
    return err_;
}

std::string Child::stdout_seen() {
    std::lock_guard g(lock_);
    return all_out_;
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int st = 0;
        pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // Death by a signal is reported the shell's way, as 128 plus its number: SIGKILL, 9,
            // gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            // Joining here means stderr_text() and stdout_seen() are complete once wait() has
            // given a status.
            if (out_reader_.joinable()) out_reader_.join();
            if (err_reader_.joinable()) err_reader_.join();
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

// The negative pid signals the whole group. After 5 seconds SIGTERM gives way to SIGKILL, and -1
// means the child was not reaped even then.
int Child::stop() {
    if (status_) return *status_;
    kill(-pid_, SIGTERM);
    if (auto s = wait(5s)) return *s;
    kill(-pid_, SIGKILL);
    return wait(5s).value_or(-1);
}

// Tries to connect on loopback: a port counts as free when nothing accepts.
bool port_is_free(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0;
    close(fd);
    return free;
}

}  // namespace dovrel::testing

namespace dovrel::testing {

// Returns the body of a 200 answer, and nullopt for any other status, a failed connection or
// headers without an end.
std::optional<std::string> http_get(int port, const std::string &path) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each read to 5 seconds; a read that times out ends the loop below with what has
    // arrived.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return std::nullopt;
    }
    // "Connection: close" makes the server end the stream after the answer, which is how the read
    // loop knows it is done.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return std::nullopt;
    }
    std::string response;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) response.append(buf, static_cast<size_t>(n));
    close(fd);
    auto body = response.find("\r\n\r\n");
    if (!response.starts_with("HTTP/1.1 200") || body == std::string::npos) return std::nullopt;
    std::string rest = response.substr(body + 4);
    // Chunked bodies: keep only the chunk data.
    if (response.substr(0, body).find("chunked") != std::string::npos) {
        std::string joined;
        size_t pos = 0;
        for (;;) {
            size_t eol = rest.find("\r\n", pos);
            if (eol == std::string::npos) break;
            // Sizes are hexadecimal. In "5\r\nhello\r\n0\r\n" the first line ends at 1, the data
            // starts at 3, and pos moves to 1 + 2 + 5 + 2 = 10, where the closing 0 stands.
            size_t size = std::stoul(rest.substr(pos, eol - pos), nullptr, 16);
            if (size == 0) break;
            joined += rest.substr(eol + 2, size);
            pos = eol + 2 + size + 2;
        }
        return joined;
    }
    return rest;
}

}  // namespace dovrel::testing
