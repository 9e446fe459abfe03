// The interface through which the HTTP client asks for an ID and a password.
#pragma once

#include <string>

class HTTPAuthorization {
public:
    virtual ~HTTPAuthorization() = default;

    // Asks for the ID and password of `realm` (text from the server or proxy: show it as plain
    // text). The caller passes `id` and `password` empty. Returns true when the user gave them,
    // with both filled; false when the user cancelled, with both left as they were. Called on the
    // thread that runs the request; may block it (a modal prompt).
    virtual bool Authorize(const std::u16string& realm, std::u16string& id, std::u16string& password) = 0;
};
