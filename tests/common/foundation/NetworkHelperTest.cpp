// Network start-up and name resolution: both lookup paths, appending, failures and their texts.
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/CommonMessage.h"
#include "tests/support/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>

namespace {

// Checks name resolution through two paths, chosen by whether the address functions are bound:
// getaddrinfo when they are, gethostbyname when they have been forgotten. Each test sets that
// process-wide state through a NetworkState object, which binds the functions again when it ends.
// Lookups go through a helper that starts from an empty list and converts the results to UTF-8, so
// failures print readably; errors pass through it to the test.
std::vector<std::string> Resolve(const std::u16string& host) {
    std::vector<std::u16string> found;
    NetworkHelper::GetHostAddresses(host, found);
    std::vector<std::string> texts;
    for (const auto& text : found) {
        texts.push_back(ToUtf8(text));
    }
    return texts;
}

TEST(NetworkHelper, StartupBindsTheAddressFunctionsAndCleanupForgetsThem) {
    NetworkState state;
    EXPECT_TRUE(NetworkHelper::GetAddressInfoFunctions().AllPresent());
    NetworkHelper::Cleanup();
    NetworkHelper::Cleanup(); // twice is harmless
    const auto functions = NetworkHelper::GetAddressInfoFunctions();
    EXPECT_EQ(functions.getAddrInfo, nullptr);
    EXPECT_EQ(functions.getNameInfo, nullptr);
    EXPECT_EQ(functions.freeAddrInfo, nullptr);
    NetworkHelper::Startup();
    EXPECT_TRUE(NetworkHelper::GetAddressInfoFunctions().AllPresent());
}

TEST(NetworkHelper, NumericHostsResolveToThemselves) {
    struct Case {
        bool classic;
        std::u16string host;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, u"127.0.0.1", {"127.0.0.1"}},
        {false, u"::1", {"::1"}},
        {true, u"127.0.0.1", {"127.0.0.1"}},
    };
    for (const Case& c : cases) {
        // Created anew for each case, since the path is process-wide state and the cases switch
        // between the two.
        NetworkState state(c.classic);
        EXPECT_EQ(Resolve(c.host), c.expected) << ToUtf8(c.host) << " classic " << c.classic;
    }
}

TEST(NetworkHelper, AddressesAreAppendedBehindWhatTheListHolds) {
    NetworkState state;
    std::vector<std::u16string> found{u"kept"};
    NetworkHelper::GetHostAddresses(u"127.0.0.1", found);
    NetworkHelper::GetHostAddresses(u"127.0.0.2", found);
    EXPECT_EQ(found, (std::vector<std::u16string>{u"kept", u"127.0.0.1", u"127.0.0.2"}));
}

TEST(NetworkHelper, TheClassicPathGivesIPv4AddressesOnly) {
    NetworkState state(true);
    const std::vector<std::string> found = Resolve(u"localhost");
    ASSERT_FALSE(found.empty());
    for (const std::string& address : found) {
        // The text form of an IPv6 address contains a colon and that of an IPv4 address does not.
        EXPECT_EQ(address.find(':'), std::string::npos) << address;
    }
    EXPECT_THROW(Resolve(u"::1"), NetworkHelper::network_error);
}

TEST(NetworkHelper, AFailedLookupIsLoggedAndThrownWithItsCode) {
    struct Case {
        bool classic;
        const char* call;
    };
    for (const Case& c : {Case{false, "getaddrinfo"}, Case{true, "gethostbyname"}}) {
        NetworkState state(c.classic);
        LogCapture log;
        try {
            Resolve(u"no-such-host.invalid");
            FAIL() << "resolved";
        } catch (const NetworkHelper::network_error& error) {
            const std::string text = What(error);
            const std::string prefix = ToUtf8(GetCommonMessage(107)) + " " + c.call + "[";
            // An ASSERT, because substr below would throw if the text were shorter than the
            // prefix.
            ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
            // Drops the prefix and the closing bracket, so a text ending in "getaddrinfo[-2]"
            // leaves "-2". The sign is optional below because glibc's getaddrinfo codes are
            // negative and gethostbyname's are positive.
            const std::string code = text.substr(prefix.size(), text.size() - prefix.size() - 1);
            EXPECT_TRUE(std::regex_match(code, std::regex("-?[0-9]+"))) << text;
            EXPECT_NE(code, "0");
            EXPECT_TRUE(
                Logged(log, 1, std::string("ホスト情報の取得に失敗しました。") + c.call + "[" + code + "]"));
        }
    }
}

TEST(NetworkHelper, HostNameIsTheSystems) {
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname cuts it
    // off.
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    EXPECT_EQ(ToUtf8(NetworkHelper::GetHostName()), name);
}

} // namespace
