// Process-wide network services: start-up and clean-up, the local host name, name resolution.
#pragma once

#include "platform/myexception.h"

#include <netdb.h>
#include <sys/socket.h>

#include <string>
#include <vector>

// Every network failure of the foundation library is a NetworkHelper::network_error.
//
// POSIX sockets need no library start. What Startup binds is the set of three address-information
// functions (getaddrinfo, getnameinfo, freeaddrinfo); while they are bound, resolution and
// connections go through them (IPv6 and IPv4). Before Startup and after Cleanup they are absent,
// and resolution takes the classic path: IPv4 only, through the host database (gethostbyname).
// Host names are handed to the system as UTF-8.
class NetworkHelper final {
public:
    class network_error : public myexception {
    public:
        explicit network_error(std::u16string message) : myexception(std::move(message)) {}
    };

    // The three bound entry points; all null when not bound.
    struct AddressInfoFunctions {
        decltype(&::getaddrinfo) getAddrInfo = nullptr;
        decltype(&::getnameinfo) getNameInfo = nullptr;
        decltype(&::freeaddrinfo) freeAddrInfo = nullptr;

        bool AllPresent() const { return getAddrInfo && getNameInfo && freeAddrInfo; }
    };

    NetworkHelper() = delete;

    // Binds the address-information functions. Called on the user-interface thread before any
    // other network call. Never fails here (the network_error with common message 129 of a failed
    // system start cannot happen on POSIX).
    static void Startup();

    // Forgets the three entry points, so that later resolutions and connections take the classic
    // path. Never fails. Must not run while another thread resolves or connects.
    static void Cleanup();

    // The entry points as Startup bound them. Any thread.
    static AddressInfoFunctions GetAddressInfoFunctions();

    // The local host name. Throws network_error (common message 130) when it cannot be read.
    static std::u16string GetHostName();

    // Appends the numeric text of each address of `host`, in the resolver's order, without
    // clearing `addresses` first. An address whose text cannot be made is left out. A failed
    // lookup logs at level 1 and throws network_error: common message 107, then " getaddrinfo[" or
    // " gethostbyname[", the code and "]". The code is getaddrinfo's result (errno for a system
    // error), or the host database's error number (h_errno) on the classic path.
    static void GetHostAddresses(const std::u16string& host, std::vector<std::u16string>& addresses);
};
