// The key dictionary of an input method: which key sequences type which chunk.
#pragma once

#include "input/KeyEntry.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// An ordered multimap from a chunk (one or more katakana, or one character of another kind, in
// the folded form of InputAutomatonBuilder::Normalize) to its entries. Chunks are ordered by
// their UTF-16 code units; the entries of one chunk keep the order in which they were added.
// Filled by one thread during a builder's Init, read-only afterwards.
class KeyDictionary final {
public:
    using Map = std::multimap<std::u16string, KeyEntry, std::less<>>;
    using const_iterator = Map::const_iterator;
    using Range = std::pair<const_iterator, const_iterator>;

    // Adds `entry` behind any entries already under `chunk`.
    void Add(std::u16string chunk, KeyEntry entry) { map_.emplace(std::move(chunk), std::move(entry)); }

    // The entries of `chunk` in insertion order (an empty range when it has none).
    Range Find(std::u16string_view chunk) const { return map_.equal_range(chunk); }
    bool Contains(std::u16string_view chunk) const { return map_.find(chunk) != map_.end(); }
    // The first entry of `chunk`, or null.
    const KeyEntry* First(std::u16string_view chunk) const;

    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }

private:
    Map map_;
};

// Adds an entry with a copy of `keys`, `text` and `rules` under `chunk`, then empties `keys` so
// that the caller can push the next spelling's keys. No check for duplicates: adding the same
// entry twice leaves two entries.
void AddKeyEntry(std::vector<KeyCode>& keys, KeyDictionary& dictionary, const char16_t* chunk,
                 const char16_t* text, RuleBits rules);
