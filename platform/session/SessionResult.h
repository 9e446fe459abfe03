// The result codes of the peer session: the numbers the session operations and messages give.
#pragma once

#include <cstdint>

namespace platform::session {

// A result: 0 is success; a negative value (the top bit set) is a failure. The values are the
// ones the program logs and shows, so they never change.
using HRESULT = std::int32_t;

constexpr HRESULT Code(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT DPN_OK = 0;
// An asynchronous operation was started; its outcome arrives as a message.
constexpr HRESULT DPNSUCCESS_PENDING = Code(0x8000000A);

constexpr HRESULT DPNERR_GENERIC = Code(0x80004005);
constexpr HRESULT DPNERR_INVALIDPOINTER = Code(0x80004003);
constexpr HRESULT DPNERR_OUTOFMEMORY = Code(0x8007000E);
constexpr HRESULT DPNERR_INVALIDPARAM = Code(0x80070057);
constexpr HRESULT DPNERR_UNSUPPORTED = Code(0x80004001);

constexpr HRESULT DPNERR_ABORTED = Code(0x80158030);
constexpr HRESULT DPNERR_ADDRESSING = Code(0x80158040);
constexpr HRESULT DPNERR_ALREADYCLOSING = Code(0x80158050);
constexpr HRESULT DPNERR_ALREADYCONNECTED = Code(0x80158060);
constexpr HRESULT DPNERR_ALREADYINITIALIZED = Code(0x80158080);
constexpr HRESULT DPNERR_BUFFERTOOSMALL = Code(0x80158100);
constexpr HRESULT DPNERR_CANNOTCANCEL = Code(0x80158110);
constexpr HRESULT DPNERR_CONNECTING = Code(0x80158150);
constexpr HRESULT DPNERR_CONNECTIONLOST = Code(0x80158160);
constexpr HRESULT DPNERR_DOESNOTEXIST = Code(0x80158180);
constexpr HRESULT DPNERR_HOSTING = Code(0x80158250);
constexpr HRESULT DPNERR_HOSTREJECTEDCONNECTION = Code(0x80158260);
constexpr HRESULT DPNERR_HOSTTERMINATEDSESSION = Code(0x80158270);
constexpr HRESULT DPNERR_INVALIDAPPLICATION = Code(0x80158300);
constexpr HRESULT DPNERR_INVALIDDEVICEADDRESS = Code(0x80158320);
constexpr HRESULT DPNERR_INVALIDFLAGS = Code(0x80158340);
constexpr HRESULT DPNERR_INVALIDHANDLE = Code(0x80158360);
constexpr HRESULT DPNERR_INVALIDHOSTADDRESS = Code(0x80158370);
constexpr HRESULT DPNERR_INVALIDINSTANCE = Code(0x80158380);
constexpr HRESULT DPNERR_INVALIDPLAYER = Code(0x80158420);
constexpr HRESULT DPNERR_INVALIDVERSION = Code(0x80158460);
constexpr HRESULT DPNERR_NOCONNECTION = Code(0x80158480);
constexpr HRESULT DPNERR_NOTHOST = Code(0x80158520);
constexpr HRESULT DPNERR_PLAYERNOTREACHABLE = Code(0x80158580);
constexpr HRESULT DPNERR_SENDTOOLARGE = Code(0x80158590);
constexpr HRESULT DPNERR_SESSIONFULL = Code(0x80158600);
constexpr HRESULT DPNERR_TIMEDOUT = Code(0x80158620);
constexpr HRESULT DPNERR_UNINITIALIZED = Code(0x80158630);
constexpr HRESULT DPNERR_USERCANCEL = Code(0x80158640);

constexpr bool Failed(HRESULT result) { return result < 0; }

} // namespace platform::session
