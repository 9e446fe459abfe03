// Network namespaces made by a test (as root), joined as the test needs, and removed again when
// the object goes, also when the test fails.
#pragma once

#include <string>
#include <vector>

// Each namespace is named after the test's process id and a word of the test's, so that test
// programs run at the same time never meet; interfaces made inside a namespace go with it.
//
//   NetworkNamespaces namespaces;
//   std::string why = namespaces.Add("host");
//   if (why.empty()) why = namespaces.Add("guest");
//   if (why.empty()) why = namespaces.Ip({"link", "add", "q0", "netns", namespaces.Name("host"), ...});
//   if (!why.empty()) GTEST_SKIP() << "no network namespaces here (" << why << ")";
//
// Not thread-safe; one object per test.
class NetworkNamespaces final {
public:
    NetworkNamespaces();
    // Deletes every namespace this object made.
    ~NetworkNamespaces();
    NetworkNamespaces(const NetworkNamespaces&) = delete;
    NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;

    // Makes the namespace `which` (no interface up in it, not even its loopback). Empty on success, else why
    // it could not be made (not root, no `ip`, the kernel refused).
    std::string Add(const std::string& which);

    // Runs `ip` with `arguments` (no shell). Empty on success, else the command and what it said.
    static std::string Ip(const std::vector<std::string>& arguments);

    // The system-wide name of the namespace `which`, as `ip netns` and /run/netns know it.
    std::string Name(const std::string& which) const;

    // The full path of `ip`; empty when it is not installed.
    static std::string IpProgram();

private:
    std::string prefix_;
    std::vector<std::string> made_;
};
