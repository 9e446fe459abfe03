// The application's source of next words: draws them so that no network call waits under a lock.
#pragma once

#include "common/wordstore/WordProducer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Holds the word producer. A producer that reads a file is drawn on the caller's thread (the
// exec thread, whose random sequence the match's seed starts). A producer that fetches its list
// over the network is drawn by a worker thread of its own, which keeps kAhead words ready and so
// fetches the next list while the current one is still being typed; the exec thread takes ready
// words and never waits for the network while it holds the game's locks.
//
// Threads: TryTake and IsAhead on the exec thread; construction and destruction on the main
// thread while the exec thread does not use the feed (destruction stops and joins the worker,
// which may wait for a request under way to end). GetCRC from any thread.
class WordFeed final {
public:
    // Words the worker keeps ready.
    static constexpr std::size_t kAhead = 2;

    // Takes the loaded producer. With `ahead` the worker starts at once; `onReady` (may be empty)
    // is called on the worker's thread each time a word is ready or the worker failed.
    WordFeed(std::unique_ptr<WordProducer> producer, bool ahead, std::function<void()> onReady = {});
    ~WordFeed();
    WordFeed(const WordFeed&) = delete;
    WordFeed& operator=(const WordFeed&) = delete;

    // The producer's word-list id, taken at construction.
    int GetCRC() const { return crc_; }
    // Whether the words come from the worker.
    bool IsAhead() const { return ahead_; }

    // The next word. Drawn at once without a worker (the producer's failures pass on); with one,
    // a ready word, or null while none is ready yet. A failure of the worker's draw is thrown
    // here, once every word drawn before it was taken.
    std::unique_ptr<Word> TryTake();

    // Waits up to `milliseconds` of real time for a word (or a failure) of the worker.
    void WaitReady(unsigned milliseconds);

private:
    void Work();

    std::unique_ptr<WordProducer> producer_;
    const bool ahead_;
    const int crc_;
    std::function<void()> onReady_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Word>> ready_;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::thread worker_;
};
