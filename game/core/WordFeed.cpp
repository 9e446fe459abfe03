// The application's source of next words: file words drawn in place, network words by a worker.
#include "game/core/WordFeed.h"

#include <chrono>

// Hands out words either straight from the producer or from a short queue that a worker thread
// fills. In worker mode Work draws and TryTake removes, with ready_, failure_ and stopping_
// guarded by mutex_ and their changes signalled through changed_. The id is read from producer_,
// since the parameter has been moved from by then.
WordFeed::WordFeed(std::unique_ptr<WordProducer> producer, bool ahead, std::function<void()> onReady)
    : producer_(std::move(producer)), ahead_(ahead), crc_(producer_ ? producer_->GetCRC() : 0),
      onReady_(std::move(onReady)) {
    if (ahead_ && producer_) {
        worker_ = std::thread([this] { Work(); });
    }
}

WordFeed::~WordFeed() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its condition and falling asleep
        // cannot miss it.
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::unique_ptr<Word> WordFeed::TryTake() {
    if (!producer_) {
        // A blank word, because null would mean that none is ready yet.
        return std::make_unique<Word>();
    }
    if (!ahead_) {
        return producer_->Next();
    }
    std::unique_ptr<Word> word;
    {
        std::lock_guard lock(mutex_);
        // Ready words go before a failure. The failure is not cleared, so later calls throw it
        // again.
        if (!ready_.empty()) {
            word = std::move(ready_.front());
            ready_.pop_front();
        } else if (failure_) {
            std::rethrow_exception(failure_);
        } else {
            return nullptr;
        }
    }
    changed_.notify_all(); // room for the worker to draw the next one
    return word;
}

void WordFeed::WaitReady(unsigned milliseconds) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [this] { return !ready_.empty() || failure_ || stopping_; });
}

void WordFeed::Work() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // With two words ready the worker sleeps until TryTake removes one.
            changed_.wait(lock, [this] { return stopping_ || (ready_.size() < kAhead && !failure_); });
            if (stopping_) {
                return;
            }
        }
        // The draw (and a fetch it may need) runs without the feed's lock.
        std::unique_ptr<Word> word;
        std::exception_ptr failure;
        try {
            word = producer_->Next();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            if (failure) {
                failure_ = failure;
            } else {
                ready_.push_back(std::move(word));
            }
        }
        changed_.notify_all();
        // Called after the lock is released, so a callback that needs mutex_ does not deadlock.
        if (onReady_) {
            onReady_();
        }
        // The worker ends at its first failure, after waking the waiters and calling onReady_.
        if (failure) {
            return;
        }
    }
}
