// Helpers of the HTTP tests: a scripted authorization provider and request inspection.
#pragma once

#include "common/foundation/HTTPAuthorization.h"
#include "platform/Utf8.h"

#include <string>
#include <vector>

// Answers every prompt with the same ID and password (or cancels), recording the realms asked for.
class ScriptedAuthorization final : public HTTPAuthorization {
public:
    ScriptedAuthorization(std::u16string id, std::u16string password, bool accept = true)
        : id_(std::move(id)), password_(std::move(password)), accept_(accept) {}

    bool Authorize(const std::u16string& realm, std::u16string& id, std::u16string& password) override {
        realms.push_back(ToUtf8(realm));
        if (!accept_) {
            return false;
        }
        id = id_;
        password = password_;
        return true;
    }

    std::vector<std::string> realms;

private:
    std::u16string id_;
    std::u16string password_;
    bool accept_;
};

// The value of a header line "name: value" in a raw request, or "" when the line is missing.
inline std::string HeaderOf(const std::string& request, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = request.find(key);
    if (at == std::string::npos || at > request.find("\r\n\r\n")) {
        return "";
    }
    const size_t start = at + key.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

inline bool HasHeader(const std::string& request, const std::string& name) {
    const size_t at = request.find("\r\n" + name + ": ");
    return at != std::string::npos && at < request.find("\r\n\r\n");
}
