// An address of the peer session: components, checks and the URL text.
#include "platform/session/SessionAddress.h"

#include "platform/session/SessionTypes.h"

#include <cstdio>
#include <cstring>

namespace platform::session {

namespace {

// Widens byte by byte, which is right for ASCII only; the callers pass hexadecimal and decimal
// digits and hyphens.
std::u16string ToU16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string GuidText(const Guid& guid) {
    // The text takes 36 characters and a zero.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1,
                  guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                  guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return ToU16(text);
}

} // namespace

HRESULT SessionAddress::SetSP(const Guid& provider) {
    provider_ = provider;
    hasSP_ = true;
    return DPN_OK;
}

HRESULT SessionAddress::GetSP(Guid& provider) const {
    if (!hasSP_) {
        return DPNERR_DOESNOTEXIST;
    }
    provider = provider_;
    return DPN_OK;
}

HRESULT SessionAddress::AddComponent(const char16_t* name, const void* data, std::uint32_t size,
                                     std::uint32_t dataType) {
    if (name == nullptr || (data == nullptr && size != 0)) {
        return DPNERR_INVALIDPOINTER;
    }
    const std::u16string key(name);
    // Names must match exactly, case included. For the host name "ab" the size is 6: 6 / 2 - 1
    // gives 2 characters. A size of 2 is the zero alone and empties the host name.
    if (key == DPNA_KEY_HOSTNAME) {
        // Whole UTF-16 units, ending with the zero, nothing after it.
        if (dataType != DPNA_DATATYPE_STRING || size < 2 || size % 2 != 0 ||
            size / 2 - 1 > kMaxHostNameLength) {
            return DPNERR_INVALIDPARAM;
        }
        std::u16string text(size / 2, u'\0');
        std::memcpy(text.data(), data, size);
        // The first zero must be the last unit, so text with a zero in the middle is refused.
        if (text.back() != u'\0' || text.find(u'\0') != text.size() - 1) {
            return DPNERR_INVALIDPARAM;
        }
        text.pop_back();
        hostName_ = std::move(text);
        return DPN_OK;
    }
    if (key == DPNA_KEY_PORT) {
        if (dataType != DPNA_DATATYPE_DWORD || size != 4) {
            return DPNERR_INVALIDPARAM;
        }
        std::uint32_t value = 0;
        // Copied bytewise, as the caller's data need not be aligned.
        std::memcpy(&value, data, 4);
        // Tested before narrowing to 16 bits, which would turn 65536 into port 0.
        if (value > 0xFFFF) {
            return DPNERR_INVALIDPARAM;
        }
        port_ = static_cast<std::uint16_t>(value);
        return DPN_OK;
    }
    return DPNERR_INVALIDPARAM;
}

std::u16string SessionAddress::GetURL() const {
    std::u16string url = u"quellan-session:/provider=";
    if (!hasSP_) {
        url += u"none";
    } else if (provider_ == kTcpIpProvider) {
        url += u"TCPIP";
    } else {
        url += GuidText(provider_);
    }
    if (!hostName_.empty()) {
        url += u";hostname=" + hostName_;
    }
    // A port set to 0 still appears as ";port=0", while an empty host name looks the same as none.
    if (port_) {
        url += u";port=" + ToU16(std::to_string(*port_));
    }
    return url;
}

} // namespace platform::session
