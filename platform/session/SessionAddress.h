// An address of the peer session: the service provider, and optionally a host name and a port.
#pragma once

#include "platform/Guid.h"
#include "platform/session/SessionResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::session {

// Component names and data types of AddComponent.
constexpr const char16_t* DPNA_KEY_HOSTNAME = u"hostname";
constexpr const char16_t* DPNA_KEY_PORT = u"port";
constexpr std::uint32_t DPNA_DATATYPE_STRING = 1; // UTF-16 text, its zero included in the size
constexpr std::uint32_t DPNA_DATATYPE_DWORD = 2;  // 4 bytes, the machine's order

// The longest host name an address holds, in UTF-16 code units (a DNS name has at most 253).
constexpr std::size_t kMaxHostNameLength = 1023;

// A plain value: copied by Duplicate, used by one thread at a time.
class SessionAddress final {
public:
    SessionAddress() = default;

    // Chooses the service provider; clears nothing else.
    HRESULT SetSP(const Guid& provider);
    // DPN_OK and the provider, or DPNERR_DOESNOTEXIST when none was set.
    HRESULT GetSP(Guid& provider) const;

    // Adds or replaces one component: "hostname" as DPNA_DATATYPE_STRING (size in bytes,
    // terminating zero included, at most kMaxHostNameLength characters) or "port" as
    // DPNA_DATATYPE_DWORD (4 bytes, 0 to 65535). Anything else gives DPNERR_INVALIDPARAM and
    // changes nothing.
    HRESULT AddComponent(const char16_t* name, const void* data, std::uint32_t size, std::uint32_t dataType);

    // The address as text, for logs: "quellan-session:/provider=...;hostname=...;port=...".
    std::u16string GetURL() const;

    std::unique_ptr<SessionAddress> Duplicate() const { return std::make_unique<SessionAddress>(*this); }

    bool HasSP() const { return hasSP_; }
    const std::u16string& GetHostName() const { return hostName_; }
    std::optional<std::uint16_t> GetPort() const { return port_; }

    // Convenience setters for the session itself (bounded like AddComponent).
    void SetHostName(const std::u16string& name) { hostName_ = name.substr(0, kMaxHostNameLength); }
    void SetPort(std::uint16_t port) { port_ = port; }

private:
    bool hasSP_ = false;
    Guid provider_;
    std::u16string hostName_;
    std::optional<std::uint16_t> port_;
};

} // namespace platform::session
