// Synthetic keyboard and mouse input on a test's Xvfb display through xdotool.
#include "tests/support/Xdotool.h"

#include "tests/support/ServerProcess.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

// Runs xdotool as a child process for each request, with the display server's environment and a
// temporary file to catch its output. The two window waits are polling loops over Run with the
// same search, one until it finds something and the other until it finds nothing. A missing
// program is only noted here; Run then reports it as a result with exit code -1 instead of
// throwing.
Xdotool::Xdotool(const XvfbServer& server)
    : server_(server), program_(ServerProcess::FindProgram("xdotool")) {
    if (program_.empty()) {
        failure_ = "xdotool is not installed (tools/install-packages.sh installs it)";
    }
}

Xdotool::Result Xdotool::Run(const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit) const {
    Result result;
    if (!Available() || !server_.Running()) {
        result.output = Available() ? "no X display" : failure_;
        return result;
    }
    char outputPath[] = "/tmp/quellan-xdotool-XXXXXX";
    // Creates the file under a unique name, so runs at the same time do not share output. Only the
    // name is needed, as the child is given the path.
    const int fd = ::mkstemp(outputPath);
    if (fd < 0) {
        result.output = "no file for xdotool's output";
        return result;
    }
    ::close(fd);
    std::vector<std::string> argv{program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.environment = server_.Environment();
    options.outputPath = outputPath;
    {
        // The block ends the child's lifetime before the file is read, so a run that passed its
        // limit is stopped first. An empty wait result becomes -1.
        ChildProcess run(argv, options);
        if (run.Started()) {
            result.exitCode = run.WaitForExit(limit).value_or(-1);
        }
    }
    std::ifstream in(outputPath, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(outputPath);
    return result;
}

std::string Xdotool::WaitForWindow(const std::string& titlePattern, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition comes last, so even a limit of zero searches once.
    do {
        const Result found = Run({"search", "--onlyvisible", "--name", titlePattern});
        if (found.exitCode == 0 && !found.output.empty()) {
            // xdotool prints one id per line: "123\n456" gives "123". Without a line break the
            // whole output is returned.
            return found.output.substr(0, found.output.find('\n'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return "";
}

bool Xdotool::WaitForWindowGone(const std::string& titlePattern, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Only exit code 1 counts as gone. A run that could not start gives -1 and is tried again, so
    // a missing display ends in false, not in a false success.
    for (;;) {
        // xdotool search ends with 1 when it finds no window.
        if (Run({"search", "--onlyvisible", "--name", titlePattern}).exitCode == 1) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
