// Network namespaces made by a test and removed again when the object goes.
#include "tests/support/NetworkNamespaces.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

// Makes and deletes network namespaces by running the ip program. A name is remembered only after
// ip has added it, so the destructor leaves alone a namespace that was there before. Results
// travel as text: empty means success, anything else is a reason fit for a message.
NetworkNamespaces::NetworkNamespaces() : prefix_("quellan-" + std::to_string(::getpid()) + "-") {}

NetworkNamespaces::~NetworkNamespaces() {
    for (const std::string& name : made_) {
        // The result is dropped, so one failed delete does not keep the others from being tried.
        Ip({"netns", "delete", name});
    }
}

std::string NetworkNamespaces::IpProgram() {
    return ServerProcess::FindProgram("ip");
}

std::string NetworkNamespaces::Ip(const std::vector<std::string>& arguments) {
    const std::string program = IpProgram();
    std::string command = "ip";
    for (const std::string& word : arguments) {
        command += " " + word;
    }
    if (program.empty()) {
        return command + ": ip is not installed";
    }
    // What ip says goes to a file of its own, read back to explain a failure.
    const TempDir folder;
    const std::string said = folder / "ip.out";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.outputPath = said;
    // Declared after folder, so it is destroyed first and an ip still running is stopped while its
    // output folder exists.
    ChildProcess ip(argv, options);
    if (!ip.Started()) {
        return command + ": " + ip.Failure();
    }
    const std::optional<int> code = ip.WaitForExit(std::chrono::seconds(20));
    // An empty optional does not equal 0, so a timeout goes on to the error text.
    if (code == 0) {
        return {};
    }
    std::error_code error;
    const std::string text = std::filesystem::exists(said, error) ? TempDir::ReadFile(said) : std::string();
    return command + ": " + (code ? "exit code " + std::to_string(*code) : std::string("no answer in 20 s")) +
           (text.empty() ? "" : ", " + text);
}

std::string NetworkNamespaces::Add(const std::string& which) {
    if (::geteuid() != 0) {
        return "network namespaces need root";
    }
    const std::string name = Name(which);
    if (std::string failed = Ip({"netns", "add", name}); !failed.empty()) {
        return failed;
    }
    made_.push_back(name);
    return {};
}

std::string NetworkNamespaces::Name(const std::string& which) const {
    // In process 1234, "host" becomes "quellan-1234-host".
    return prefix_ + which;
}
