// The peer-session part of an application: hosting, searching, joining and session messages.
#pragma once

#include "common/framework/DirectX.h"
#include "platform/Guid.h"

#include <cstdint>

// The peer session of one application. Init copies the configuration and starts the session layer
// through Initialize; Release closes it through Close; both call through the table so that an
// override runs (the game runs its whole set-up chain inside its Initialize). Abstract: the program
// gives its application GUID.
class DirectPlay : public DirectX {
public:
    DirectPlay() = default;
    ~DirectPlay() override = default;

    // Copies the application GUID and the maximum players from the DirectPlayConfig, then calls
    // Initialize. Throws what Initialize throws.
    void Init(const DirectXConfig& config) override;

    // Calls Close. Never throws; safe on a part never initialised.
    void Release() override;

    // Creates and starts the peer. Throws DirectX::init_error.
    virtual void Initialize();

    // Closes and releases the peer and its addresses; safe when nothing exists. Never throws.
    virtual void Close();

    // The GUID that identifies the program's sessions.
    virtual platform::Guid GetApplicationGuid() = 0;

protected:
    // Copied from the configuration by Init.
    platform::Guid applicationGuid;
    uint32_t maxPlayers = 0;
};
