// The source of the words to type: a word list file or a list fetched over HTTP.
#pragma once

#include "common/wordstore/Word.h"

#include <functional>
#include <memory>
#include <string>

// The game owns one producer at a time; the caller sets the path, then loads, then draws words
// with Next. A producer is used by one thread at a time (the game: the main thread loads, the
// exec thread draws).
class WordProducer {
public:
    // The failure of a list that gives no word to type, in the game and in the word list viewer.
    static constexpr char16_t kNoWords[] = u"ワードが作成できません";

    // Decides whether Next may hand out a word (the game leaves out readings that no input method
    // can type). Called only from Next and the loading operations, on their thread.
    using DrawFilter = std::function<bool(const Word&)>;

    WordProducer() = default;
    WordProducer(const WordProducer&) = delete;
    WordProducer& operator=(const WordProducer&) = delete;
    virtual ~WordProducer() = default;

    // The path: a word list file or a web address.
    virtual std::u16string GetPath() const { return path_; }
    virtual void SetPath(const std::u16string& path) { path_ = path; }
    // Reads the words (the network producer fetches them). Failures are described by each kind.
    virtual void Load() = 0;
    // Deletes every word.
    virtual void Clear() = 0;
    // A new word to type, owned by the caller.
    virtual std::unique_ptr<Word> Next() = 0;
    // The word-list id: sent to the peers and written into the records.
    virtual int GetCRC() const = 0;

    // Words the filter refuses are never handed out by Next; they stay in the store. None set:
    // every word may be drawn.
    void SetDrawFilter(DrawFilter filter) {
        drawFilter_ = std::move(filter);
        DrawFilterChanged();
    }

protected:
    // Whether Next may hand out `word`.
    bool MayDraw(const Word& word) const { return !drawFilter_ || drawFilter_(word); }
    // Called after the filter changed, for producers that keep what it decided.
    virtual void DrawFilterChanged() {}

    std::u16string path_;

private:
    DrawFilter drawFilter_;
};
