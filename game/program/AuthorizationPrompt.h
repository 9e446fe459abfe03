// The game's credentials prompt, the dialog "認証", usable from the thread of any request.
#pragma once

#include "common/foundation/HTTPAuthorization.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CHTTPAuthorizationQuellan;

// Owns the game's CHTTPAuthorizationQuellan (made on the user-interface thread with this object).
// A request on the user-interface thread (the set-up dialogs) shows the dialog directly; a
// request on another thread (the word list's fetching worker) has the dialog shown on the
// user-interface thread and waits for the answer. Abandon (user-interface thread, when the
// window closes) answers every waiting and later request from other threads with Cancel, so
// that a worker the shut-down waits for never waits for a dialog in turn.
class AuthorizationPrompt final : public HTTPAuthorization {
public:
    AuthorizationPrompt();
    ~AuthorizationPrompt() override;

    bool Authorize(const std::u16string& realm, std::u16string& id, std::u16string& password) override;

    void Abandon();

    CHTTPAuthorizationQuellan& GetDialog() { return *dialog_; }

private:
    // What a request from another thread waits for; shared with the queued call, which may run
    // after this object is gone.
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        bool accepted = false;
        std::u16string id;
        std::u16string password;
    };

    std::unique_ptr<CHTTPAuthorizationQuellan> dialog_;
    std::mutex mutex_;
    bool abandoned_ = false;
    // The requests from other threads that wait now.
    std::vector<std::shared_ptr<Pending>> waiting_;
};
