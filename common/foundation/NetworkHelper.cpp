// Process-wide network services: start-up and clean-up, the local host name, name resolution.
#include "common/foundation/NetworkHelper.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/SocketCalls.h"
#include "common/foundation/StringHelper.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace {

// Written by Startup and Cleanup on the user-interface thread, read by every resolving thread.
std::atomic<decltype(&::getaddrinfo)> g_getAddrInfo{nullptr};
std::atomic<decltype(&::getnameinfo)> g_getNameInfo{nullptr};
std::atomic<decltype(&::freeaddrinfo)> g_freeAddrInfo{nullptr};

} // namespace

// Three separate stores, so a reader running in between can see some pointers set and others still
// null. AllPresent then sends it down the classic path.
void NetworkHelper::Startup() {
    g_getAddrInfo = &::getaddrinfo;
    g_getNameInfo = &::getnameinfo;
    g_freeAddrInfo = &::freeaddrinfo;
}

void NetworkHelper::Cleanup() {
    g_getAddrInfo = nullptr;
    g_getNameInfo = nullptr;
    g_freeAddrInfo = nullptr;
}

// Takes one local copy, so a caller tests and calls the same pointers even if the globals change
// afterwards.
NetworkHelper::AddressInfoFunctions NetworkHelper::GetAddressInfoFunctions() {
    AddressInfoFunctions functions;
    functions.getAddrInfo = g_getAddrInfo;
    functions.getNameInfo = g_getNameInfo;
    functions.freeAddrInfo = g_freeAddrInfo;
    return functions;
}

std::u16string NetworkHelper::GetHostName() {
    char name[1024] = {};
    // The last byte is held back from the call and stays zero, so the name is terminated even if
    // it is cut short.
    if (::gethostname(name, sizeof name - 1) != 0) {
        throw network_error(GetCommonMessage(130));
    }
    return FromUtf8(name);
}

void NetworkHelper::GetHostAddresses(const std::u16string& host, std::vector<std::u16string>& addresses) {
    const std::string name = ToUtf8(host);
    const AddressInfoFunctions functions = GetAddressInfoFunctions();
    if (functions.AllPresent()) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type the resolver may list an address once per type, and each repeat
        // would be appended.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const int rc = functions.getAddrInfo(name.c_str(), nullptr, &hints, &list);
        if (rc != 0) {
            // errno is read before logging, which could overwrite it; it only carries the cause
            // when the result is EAI_SYSTEM.
            const std::u16string code = IntToString(rc == EAI_SYSTEM ? errno : rc);
            LOG_LINE(kLogFailure, u"ホスト情報の取得に失敗しました。getaddrinfo[" + code + u"]");
            throw network_error(GetCommonMessage(107) + u" getaddrinfo[" + code + u"]");
        }
        // Frees the list on every way out, including an exception from the conversion or push_back
        // below.
        const std::unique_ptr<addrinfo, decltype(functions.freeAddrInfo)> owner(list, functions.freeAddrInfo);
        for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
            char text[1024];
            // NI_NUMERICHOST formats the address itself, with no reverse lookup of a name.
            if (functions.getNameInfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0,
                                      NI_NUMERICHOST) == 0) {
                addresses.push_back(FromUtf8(text));
            }
        }
        return;
    }

    std::vector<in_addr> found;
    const int code = socket_calls::LookUpIPv4(name, found);
    if (code != 0) {
        LOG_LINE(kLogFailure, u"ホスト情報の取得に失敗しました。gethostbyname[" + IntToString(code) + u"]");
        throw network_error(GetCommonMessage(107) + u" gethostbyname[" + IntToString(code) + u"]");
    }
    for (const in_addr& address : found) {
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr) {
            addresses.push_back(FromUtf8(text));
        }
    }
}
