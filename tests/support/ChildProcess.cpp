// A program started by a test, stopped and reaped when the object goes; every wait is bounded.
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

// Starts a program with posix_spawn and later collects its exit status by polling. The constructor
// turns the options into file actions, then stores either a failure text or the process id, twice:
// pid_ is cleared once the program has been waited for, startedPid_ stays for callers. WaitForExit
// is the one place that reaps, and Stop and the destructor go through it.
extern char** environ;

namespace {

int ExitCode(int status) {
    // A program ended by SIGKILL (9) gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::string NameOf(const std::string& entry) {
    // Without a '=' find returns npos, so the whole entry is the name.
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    if (argv.empty() || argv[0].empty()) {
        failure_ = "no program given";
        return;
    }
    if (!options.outputPath.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(options.outputPath).parent_path(), ignored);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // The pointers lead into the caller's strings, which outlive the spawn call; the null
        // added after the loop ends the list.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : options.environment) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    // File actions run in the order they were added, so standard output is already open here and
    // both streams share one file offset.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (options.passAsDescriptor3 >= 0) {
        // Must come before the closing action below, which would close the source descriptor if it
        // is 4 or higher.
        posix_spawn_file_actions_adddup2(&actions, options.passAsDescriptor3, 3);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, options.passAsDescriptor3 >= 0 ? 4 : 3);
    if (!options.workingDirectory.empty()) {
        // Coming after the opens, this leaves a relative outputPath resolved against the test's
        // directory, while a relative argv[0] is resolved against the new one.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(),
                                    options.environment.empty() ? environ : env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        failure_ = argv[0] + ": " + std::strerror(error);
        return;
    }
    pid_ = pid;
    startedPid_ = pid;
}

ChildProcess::~ChildProcess() {
    Stop();
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        const pid_t result = ::waitpid(pid_, &status, WNOHANG);
        // An interrupted call is tried again; another error, such as no such child, ends the wait
        // with code -1.
        if (result == pid_ || (result < 0 && errno != EINTR)) {
            exitCode_ = result == pid_ ? ExitCode(status) : -1;
            // Cleared so that no later call signals or waits for an id the system may have given
            // to another process.
            pid_ = 0;
            break;
        }
        // Checked after waitpid, so even a limit of zero looks once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCode_;
}

void ChildProcess::Stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(60));
    }
}

std::vector<std::string> ChildProcess::Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        result.emplace_back(*entry);
    }
    for (const std::string& change : changes) {
        const std::string name = NameOf(change);
        // Every entry of that name goes before the new one is added, so of "A=1" and "A=2" in
        // changes only "A=2" is left.
        std::erase_if(result, [&](const std::string& entry) { return NameOf(entry) == name; });
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}
