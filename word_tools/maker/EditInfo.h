// One recorded word edit of the word list maker, and the group of edits one user action made.
#pragma once

#include <string>
#include <vector>

// What an edit did. Only AddWord and DeleteWord are ever recorded; the part kinds are ignored when
// a group is undone or redone.
enum EditKind { AddPart = 0, DeletePart = 1, AddWord = 2, DeleteWord = 3 };

struct EditInfo {
    int kind = AddWord;     // an EditKind
    int part = 0;           // the index of the part concerned, as it was when the edit was made
    std::u16string text;    // the word's display text (empty for part edits)
    std::u16string reading; // the word's reading (empty for part edits)

    bool operator==(const EditInfo& other) const = default;
};

// The edits of one user action, in the order they were made: one added word; a changed word as a
// DeleteWord then an AddWord; all the words deleted or pasted at once.
using EditGroup = std::vector<EditInfo>;
