// A program started by a test, stopped and reaped when the object goes; every wait is bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess final {
public:
    struct Options {
        // Empty: the test's current directory.
        std::string workingDirectory;
        // "NAME=value" entries; empty: the test's own environment.
        std::vector<std::string> environment;
        // Standard output and error are appended to this file (made with its folders); empty: the
        // null device. Standard input is always the null device.
        std::string outputPath;
        // A descriptor of the test's passed on as descriptor 3 (for example a pipe's write end);
        // -1: none. No other descriptor of the test reaches the program.
        int passAsDescriptor3 = -1;
    };

    // Starts `argv[0]` (a full path, as ServerProcess::FindProgram finds one) with `argv`. Check
    // Started().
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    // Stop.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return startedPid_ > 0; }
    // Why the start failed (the program and strerror's text); empty after a start.
    const std::string& Failure() const { return failure_; }
    // The process id; 0 when the start failed.
    pid_t Pid() const { return startedPid_; }

    // Waits up to `limit` for the program to end: its exit code (128 + the signal number when a
    // signal ended it), or nothing while it still runs. Once ended, returns the code at once.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // SIGTERM, up to 5 s for the program to end, then SIGKILL; the program is reaped in any case.
    void Stop();

    // The test's environment with the entries of `changes` ("NAME=value" sets, "NAME" alone removes).
    static std::vector<std::string> Environment(const std::vector<std::string>& changes);

private:
    pid_t pid_ = 0;
    pid_t startedPid_ = 0;
    std::optional<int> exitCode_;
    std::string failure_;
};
