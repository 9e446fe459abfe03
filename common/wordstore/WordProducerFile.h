// The word store read from a word list file: parts of words, the file's id, drawing, saving and editing.
#pragma once

#include "common/foundation/file_error.h"
#include "common/wordstore/WordProducer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The word list file: Shift-JIS text without a mark, pairs of lines (display text, then reading),
// parts separated by exactly one empty line, CR LF line ends when written (LF alone is read too).
// An empty part writes no lines, so it shows as an extra empty line. Nothing else: no comments,
// escapes or trimming.
//
// The game draws words from it (Next: one random entry of every part, joined in part order);
// the word list maker edits it as its document (the part and word operations and Save). Indexes
// are zero-based. One thread at a time; Next uses the per-thread classic generator of the calling
// thread (platform::NextRandom), which must be the thread that seeded it.
class WordProducerFile : public WordProducer {
public:
    using Part = std::vector<std::unique_ptr<Word>>;

    // Where and why a reading stopped before the end of the file. Either way the words after
    // that point are not in the store, and a save writes the store without them.
    struct ReadStop {
        enum Reason {
            kComplete,       // the whole file was read
            kUndecodable,    // a line holds bytes that are not Shift-JIS: reading ended at them
            kMissingReading, // a display text had no reading after it: that word and the rest dropped
        };
        Reason reason = kComplete;
        int line = 0; // the line (from 1) where reading stopped; 0 when complete

        // A sentence for the user naming the line and the reason; empty when complete.
        std::u16string Describe() const;
        bool operator==(const ReadStop& other) const = default;
    };

    // Save refused the store because a text holds a character the file cannot hold: one that
    // Shift-JIS cannot represent, or a line break or end-of-file mark (U+001A) that would split or
    // end the list when read back. The file is untouched.
    class unsavable_text : public file_error {
    public:
        unsavable_text(std::u16string message, std::size_t part, std::size_t word)
            : file_error(std::move(message)), part_(part), word_(word) {}
        // Where the offending word is.
        std::size_t GetPart() const { return part_; }
        std::size_t GetWord() const { return word_; }

    private:
        std::size_t part_;
        std::size_t word_;
    };

    // The text of every failed save.
    static constexpr char16_t kSaveFailed[] = u"ワードファイルの保存に失敗しました。";

    WordProducerFile() = default;

    // Reads the file at the path and appends its parts to those held (see Parse), then takes the
    // file's id: the CRC-16 of its bytes read in text mode (CR LF as LF, ending at a byte 0x1A),
    // remapped by GameFixedValues::RemapWordListCrc. A missing or unreadable file throws
    // file_error with the path followed by " がありません。" and changes nothing. An early stop
    // is logged (kLogFailure) and kept in GetReadStop.
    void Load() override;
    // Deletes every word and removes every part.
    void Clear() override;
    // A new word: for every part that holds a word that may be drawn, in part order, one of them
    // at index platform::NextRandomIndex(count) (NextRandom() % count for parts of up to 32,768
    // such words; every word of a larger part with the same chance), its display text and
    // reading appended. No words: an empty word.
    std::unique_ptr<Word> Next() override;
    // Whether Next gives a word at all: some part holds a word that may be drawn (without one,
    // Next gives only empty words).
    bool CanDraw();
    // The file's id as last loaded; 0 before any load.
    int GetCRC() const override { return crc_; }

    // How the last Load ended.
    const ReadStop& GetReadStop() const { return readStop_; }

    // Writes the store to the path as a word list file, through a temporary file (the path with
    // ".tmp" appended) that replaces the old file only once written whole. Throws unsavable_text
    // (before touching any file) for a text the file cannot hold, and file_error kSaveFailed when
    // the file cannot be written, also when it exists and its permissions forbid the user to write
    // it (it is not replaced then, although its folder would take a new file); the store is
    // unchanged either way.
    void Save() const;
    // Sorts the words of every part by reading (UTF-16 code units; a prefix comes first). The
    // order among equal readings is not defined.
    void SortParts();
    // Inserts an empty part at `position` (0 to GetPartCount()).
    void AddPart(std::size_t position);
    // Deletes the part and its words; later parts move down by one.
    void DeletePart(std::size_t part);
    // Appends a copy of `word` to the part, then sorts every part.
    void AddWord(const Word& word, std::size_t part);
    // Deletes the word; later words of the part move down by one.
    void DeleteWord(std::size_t part, std::size_t word);
    // The operations above throw std::out_of_range for an index outside the store and then
    // change nothing.

    std::size_t GetPartCount() const { return parts_.size(); }
    const Part& GetPart(std::size_t part) const { return parts_.at(part); }
    const Word& GetWord(std::size_t part, std::size_t word) const { return *parts_.at(part).at(word); }

    // ---- The file format as pure functions (the fuzz target and the tests use them too) ----

    // Appends the parts of a word list file's bytes to `parts`: one new empty part first, then
    // line by line an empty line starts a new part and any other line is a display text whose
    // reading is the next line. Lines are read as text mode reads them (CR LF is a line end,
    // LF too, a byte 0x1A ends the file). A display text followed by an empty line or by nothing
    // ends the reading there (that word dropped). Bytes that are not Shift-JIS end the reading
    // like the end of the file: the text before them on their line is a last line without its
    // line end (no line at all when that text is empty).
    static ReadStop Parse(std::string_view bytes, std::vector<Part>& parts);
    // The bytes of the file at `path`; throws file_error with the path followed by " がありません。"
    // when it cannot be read (missing, a folder, a failing disk).
    static std::string ReadBytes(const std::u16string& path);
    // The bytes a text-mode read gives: CR LF pairs as LF, up to the first byte 0x1A.
    static std::string TextModeBytes(std::string_view bytes);
    // The bytes of the file that Save writes for `parts`; throws unsavable_text as Save does.
    static std::string Format(const std::vector<Part>& parts);

private:
    void DrawFilterChanged() override { drawable_.clear(); }
    // Forgets which words may be drawn; Next works it out again.
    void Changed() { drawable_.clear(); }
    // Per part, the indexes of the words that may be drawn, worked out when needed.
    const std::vector<std::vector<std::size_t>>& Drawable();

    std::vector<Part> parts_;
    int crc_ = 0;
    ReadStop readStop_;
    // Per part, the indexes of the words that may be drawn; empty until Next needs it.
    std::vector<std::vector<std::size_t>> drawable_;
};
