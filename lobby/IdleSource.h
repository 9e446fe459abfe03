// How long the user has not touched keyboard or mouse, for the lobby's away status.
#pragma once

#include <cstdint>
#include <optional>

// The lobby installs the input hooks when its window starts, asks for the idle time once a second
// and removes the hooks when it disconnects. An operation the source cannot perform does nothing:
// idle detection is then off, and nothing else changes. The window's thread calls SetHook and
// FreeHook, the keep-alive thread GetIdle.
class IdleSource {
public:
    IdleSource() = default;
    virtual ~IdleSource() = default;
    IdleSource(const IdleSource&) = delete;
    IdleSource& operator=(const IdleSource&) = delete;

    // Whether the idle detection library was found.
    virtual bool IsLoaded() const = 0;
    // Installs the input hooks (counted: each call is matched by one FreeHook).
    virtual void SetHook() = 0;
    // Removes the hooks when the count falls to zero.
    virtual void FreeHook() = 0;
    // Milliseconds since the user's last input (wrapping after 2^32 ms); nothing when the source
    // cannot tell.
    virtual std::optional<uint32_t> GetIdle() = 0;
};
