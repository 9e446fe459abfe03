// The credentials prompt of a run without a user: every request for an ID and password declined.
#pragma once

#include "common/foundation/HTTPAuthorization.h"

// Headless runs hand this to the settings' HTTP client in place of the dialog "認証": a server
// or proxy that asks for credentials gets none, and the request fails as when the user cancels.
// Any thread.
class HTTPAuthorizationNone final : public HTTPAuthorization {
public:
    bool Authorize(const std::u16string& realm, std::u16string& id, std::u16string& password) override {
        (void)realm;
        (void)id;
        (void)password;
        return false;
    }
};
