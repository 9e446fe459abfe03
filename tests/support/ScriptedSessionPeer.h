// A null session layer for tests of anything built on DirectPlay: answers each call with a chosen
// result and records what it was given; it opens no socket and sends no message of its own.
#pragma once

#include "platform/session/SessionPeer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Scripts a session layer from plain public fields: a test fills in results and the other values
// first, runs the code under test, then reads back the calls and addresses. Each override passes
// its name and a default answer to Result, which logs the name and returns the scripted value if
// there is one. The callback given to Initialize is dropped, so a pending search or connection
// never completes by itself.
class ScriptedSessionPeer final : public platform::session::SessionPeer {
public:
    using HRESULT = platform::session::HRESULT;

    // Results by call name ("Initialize", "GetSPCaps", "SetPeerInfo", "Host", "EnumHosts",
    // "Connect", "EnumServiceProviders", "CancelAsyncOperation"); DPN_OK (or the pending result
    // for EnumHosts and Connect) when not set.
    std::map<std::string, HRESULT> results;
    std::uint32_t retryInterval = 1500;
    // Calls in order, and the addresses the last search and host were given.
    std::vector<std::string> calls;
    platform::session::SessionAddress searchHost;
    platform::session::SessionAddress searchDevice;
    platform::session::SessionAddress hostDevice;
    // EnumHosts and Connect draw from this one counter, so handles never repeat between them: a
    // pending search gets 41 and the connection after it 42. A call that does not end as pending
    // uses up no number.
    platform::session::DPNHANDLE nextHandle = 41;

    HRESULT Initialize(void*, platform::session::SessionMessageCallback, std::uint32_t) override {
        return Result("Initialize", platform::DPN_OK);
    }
    HRESULT
    EnumServiceProviders(std::vector<platform::session::DPN_SERVICE_PROVIDER_INFO>& providers) override {
        // Asked first, so that a scripted failure leaves the caller's list as it was. On success
        // one provider is appended and entries already in the list stay.
        const HRESULT result = Result("EnumServiceProviders", platform::DPN_OK);
        if (result == platform::DPN_OK) {
            platform::session::DPN_SERVICE_PROVIDER_INFO info;
            info.guid = platform::session::kTcpIpProvider;
            info.pwszName = platform::session::kTcpIpProviderName;
            providers.push_back(info);
        }
        return result;
    }
    HRESULT GetSPCaps(const platform::Guid&, platform::session::DPN_SP_CAPS& caps, std::uint32_t) override {
        // Written whatever the result, so a scripted failure still fills this field; the other
        // fields of caps keep the caller's values.
        caps.dwDefaultEnumRetryInterval = retryInterval;
        return Result("GetSPCaps", platform::DPN_OK);
    }
    HRESULT SetPeerInfo(const platform::session::DPN_PLAYER_INFO&, std::uint32_t) override {
        return Result("SetPeerInfo", platform::DPN_OK);
    }
    HRESULT GetPeerInfo(platform::session::DPNID, platform::session::DPN_PLAYER_INFO*, std::uint32_t*,
                        std::uint32_t) override {
        // Fails by default, as there are no players. The output pointers are not touched, even
        // when a test scripts success.
        return Result("GetPeerInfo", platform::DPNERR_INVALIDPLAYER);
    }
    HRESULT Host(const platform::session::DPN_APPLICATION_DESC&,
                 const platform::session::SessionAddress& device, std::uint32_t) override {
        // Copied before the result is chosen, so a Host call scripted to fail still shows which
        // device it was given.
        hostDevice = device;
        return Result("Host", platform::DPN_OK);
    }
    HRESULT EnumHosts(const platform::session::DPN_APPLICATION_DESC&,
                      const platform::session::SessionAddress& host,
                      const platform::session::SessionAddress& device, std::uint32_t, std::uint32_t,
                      std::uint32_t, platform::session::DPNHANDLE* handle, std::uint32_t) override {
        searchHost = host;
        searchDevice = device;
        const HRESULT result = Result("EnumHosts", platform::DPNSUCCESS_PENDING);
        // Only a pending search has a handle to cancel. With any other scripted result *handle
        // keeps the caller's value; on the pending path the pointer must not be null.
        if (result == platform::DPNSUCCESS_PENDING) {
            *handle = nextHandle++;
        }
        return result;
    }
    HRESULT CancelAsyncOperation(platform::session::DPNHANDLE, std::uint32_t) override {
        return Result("CancelAsyncOperation", platform::DPN_OK);
    }
    HRESULT Connect(const platform::session::DPN_APPLICATION_DESC&, const platform::session::SessionAddress&,
                    const platform::session::SessionAddress&, platform::session::DPNHANDLE* handle,
                    std::uint32_t) override {
        // Follows the same handle rule as EnumHosts, but the addresses are not recorded.
        const HRESULT result = Result("Connect", platform::DPNSUCCESS_PENDING);
        if (result == platform::DPNSUCCESS_PENDING) {
            *handle = nextHandle++;
        }
        return result;
    }
    HRESULT SendTo(platform::session::DPNID, const void*, std::uint32_t, std::uint32_t,
                   platform::session::DPNHANDLE*, std::uint32_t) override {
        return Result("SendTo", platform::DPNERR_NOCONNECTION);
    }
    HRESULT GetLocalHostAddresses(std::vector<std::unique_ptr<platform::session::SessionAddress>>&,
                                  std::uint32_t) override {
        // Succeeds without adding an address, so the caller sees its list unchanged.
        return Result("GetLocalHostAddresses", platform::DPN_OK);
    }
    HRESULT Close(std::uint32_t) override { return Result("Close", platform::DPN_OK); }

private:
    HRESULT Result(const std::string& call, HRESULT fallback) {
        // Logged before the lookup, so calls scripted to fail are counted too. The key must equal
        // the method name exactly, or the fallback applies.
        calls.push_back(call);
        const auto found = results.find(call);
        return found == results.end() ? fallback : found->second;
    }
};
