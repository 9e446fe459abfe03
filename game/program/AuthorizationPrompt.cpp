// The game's credentials prompt, the dialog "認証", usable from the thread of any request.
#include "game/program/AuthorizationPrompt.h"

#include "common/foundation/ui/HTTPAuthorizationQuellan.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>

// Lets a request on any thread ask for credentials through one dialog that lives on the
// user-interface thread. Authorize queues the dialog call there and sleeps on a shared Pending
// until either the dialog or Abandon marks it done.
AuthorizationPrompt::AuthorizationPrompt() : dialog_(std::make_unique<CHTTPAuthorizationQuellan>()) {}

AuthorizationPrompt::~AuthorizationPrompt() {
    Abandon();
}

bool AuthorizationPrompt::Authorize(const std::u16string& realm, std::u16string& id,
                                    std::u16string& password) {
    // Queueing and waiting on the dialog's own thread would block the very thread that has to
    // answer.
    if (QThread::currentThread() == dialog_->thread()) {
        return dialog_->Authorize(realm, id, password);
    }
    auto pending = std::make_shared<Pending>();
    {
        // Checking the flag and joining the list under one lock means Abandon either finds this
        // request or has already turned it away.
        std::lock_guard lock(mutex_);
        if (abandoned_) {
            return false;
        }
        waiting_.push_back(pending);
    }
    QPointer<CHTTPAuthorizationQuellan> dialog(dialog_.get());
    QMetaObject::invokeMethod(
        dialog_.get(),
        [dialog, pending, realm] {
            {
                // Given up before the user-interface thread came to it: nothing to show.
                std::lock_guard lock(pending->mutex);
                if (pending->done) {
                    return;
                }
            }
            std::u16string givenId;
            std::u16string givenPassword;
            // Shown with no lock held, so Abandon can answer the request while the dialog is still
            // open.
            const bool accepted = dialog != nullptr && dialog->Authorize(realm, givenId, givenPassword);
            std::lock_guard lock(pending->mutex);
            // The first answer wins: what the user enters after Abandon is dropped.
            if (!pending->done) {
                pending->done = true;
                pending->accepted = accepted;
                pending->id = givenId;
                pending->password = givenPassword;
            }
            pending->answered.notify_all();
        },
        Qt::QueuedConnection);
    bool accepted = false;
    {
        std::unique_lock lock(pending->mutex);
        // The condition also covers an answer that came before the wait began.
        pending->answered.wait(lock, [&] { return pending->done; });
        accepted = pending->accepted;
        if (accepted) {
            id = pending->id;
            password = pending->password;
        }
    }
    std::lock_guard lock(mutex_);
    std::erase(waiting_, pending);
    return accepted;
}

void AuthorizationPrompt::Abandon() {
    std::vector<std::shared_ptr<Pending>> waiting;
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        // Working on a copy avoids holding both mutexes at once; each waiter removes its own
        // entry.
        waiting = waiting_;
    }
    for (const std::shared_ptr<Pending>& pending : waiting) {
        std::lock_guard lock(pending->mutex);
        pending->done = true;
        pending->accepted = false;
        pending->answered.notify_all();
    }
}
