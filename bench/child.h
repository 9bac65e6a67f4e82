#pragma once
// The programs a benchmark times run as plain child processes: started
// with posix_spawn, so nothing of this process (an event loop, a display
// connection) runs in them, and reaped with wait4, whose resource usage is
// the child's own CPU time and nothing else's.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace meridia::bench {

// This process's environment with some variables replaced, added
// (a value) or removed (no value).
class Environment {
public:
    Environment()
    {
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos)
                vars_[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    void set(const std::string& name, const std::string& value) { vars_[name] = value; }
    void unset(const std::string& name) { vars_.erase(name); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const auto& [name, value] : vars_)
            out.push_back(name + "=" + value);
        return out;
    }

private:
    std::map<std::string, std::string> vars_;
};

struct Spawn {
    std::vector<std::string> argv;
    const Environment* env = nullptr; // this process's own when null
    // Where the child's output goes: a file (created or emptied), or this
    // process's own stream when empty. `stdout_pipe` gives a pipe instead.
    std::string stdout_file;
    std::string stderr_file;
    bool stdout_pipe = false;
};

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the stdout pipe
};

inline std::optional<Child> spawn(const Spawn& s)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipe_fds[2] = {-1, -1};
    if (s.stdout_pipe) {
        if (pipe2(pipe_fds, O_CLOEXEC) != 0)
            return std::nullopt;
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    } else if (!s.stdout_file.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, s.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!s.stderr_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, s.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> argv;
    for (const auto& a : s.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_strings;
    std::vector<char*> envp;
    if (s.env) {
        env_strings = s.env->entries();
        for (auto& e : env_strings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    Child c;
    const int rc = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), s.env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (s.stdout_pipe) {
        close(pipe_fds[1]);
        c.out = pipe_fds[0];
    }
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(rc));
        if (c.out >= 0)
            close(c.out);
        return std::nullopt;
    }
    return c;
}

// The first line the child writes on its stdout pipe (meridia-sim's
// pseudo-terminal path), or nothing when none comes within `timeout_ms`.
inline std::optional<std::string> read_line(const Child& c, int timeout_ms)
{
    std::string line;
    while (true) {
        pollfd p{c.out, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0)
            return std::nullopt;
        char ch = 0;
        if (read(c.out, &ch, 1) != 1)
            return std::nullopt;
        if (ch == '\n')
            return line;
        line.push_back(ch);
    }
}

struct Ended {
    int status = -1;
    rusage usage{};
    bool exited_ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

inline Ended wait_for(Child& c)
{
    Ended e;
    while (wait4(c.pid, &e.status, 0, &e.usage) < 0 && errno == EINTR) {
    }
    if (c.out >= 0)
        close(c.out);
    c = {};
    return e;
}

inline Ended stop(Child& c, int sig = SIGTERM)
{
    if (c.pid > 0)
        kill(c.pid, sig);
    return wait_for(c);
}

// A folder of its own under /tmp, removed with everything in it when the
// benchmark ends.
class TempDir {
public:
    explicit TempDir(const char* name)
    {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace meridia::bench
