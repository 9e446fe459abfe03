// The word producer that fetches a word list over HTTP and hands its words out in order.
#pragma once

#include "common/wordstore/WordProducer.h"

#include <cstddef>
#include <memory>
#include <vector>

class HTTP;

// The path is the list's web address. The list is the same format as a word list file (display
// text line, reading line), in any text code the detector knows; its parts play no role here.
// Words come out in list order; after the last one the next draw fetches the list again.
// The HTTP client is the settings' one (its proxy and credentials apply): not owned, it must
// outlive the producer, and nobody else may use it while this producer fetches. One thread at a
// time.
class WordProducerNetwork : public WordProducer {
public:
    // The id that every fetched list reports: never a word-list CRC.
    static constexpr int kCRC = -2;

    explicit WordProducerNetwork(HTTP* http) : http_(http) {}

    // Fetch.
    void Load() override { Fetch(); }
    // Deletes the fetched words.
    void Clear() override;
    // The word at the position (fetching again first when all were handed out); the position
    // advances. Fetch's failures pass on.
    std::unique_ptr<Word> Next() override;
    int GetCRC() const override { return kCRC; }

    // Clears, then GETs the path with "User-Agent: Quellan". The body's text code is detected and
    // the lines taken in pairs (CR LF or LF ends a line); a display text without a following
    // line, or with an empty reading, ends the list. Words the draw filter refuses are left out.
    // Throws NetworkHelper::network_error: for a status other than 200 "<code> <status text>";
    // for a body that gives no word (or does not convert) "ワードが作成できません"; the client's
    // own failures as they are. Before any failure leaves, NetworkHelper::Cleanup runs.
    virtual void Fetch();

    // The number of fetched words, and the position of the next one.
    std::size_t GetCount() const { return words_.size(); }
    std::size_t GetPosition() const { return position_; }

private:
    HTTP* http_;
    std::vector<std::unique_ptr<Word>> words_;
    std::size_t position_ = 0;
};
