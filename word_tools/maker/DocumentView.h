// A view of the word list maker's document: what the document tells its views, and how.
#pragma once

#include "word_tools/maker/EditInfo.h"

// The update hints the document and the views send each other (CTessikDoc::UpdateAllViews).
enum TessikHint {
    kHintReset = 100,     // empty both lists
    kHintShowPart = 101,  // the word view shows the words of UpdateHint::part
    kHintChanged = 102,   // words were added: rebuild the part list, sort and show the part again
    kHintUndo = 103,      // the word view takes back UpdateHint::group
    kHintRedo = 104,      // the word view does UpdateHint::group again
    kHintWordCount = 105, // the word view stores its part's number of words in *UpdateHint::wordCount
};

// What goes with a hint; only the field the hint names is used. The pointers are not owned and
// are valid only during the call.
struct UpdateHint {
    int part = 0;
    const EditGroup* group = nullptr;
    int* wordCount = nullptr;
};

// Implemented by the two views; called on the user-interface thread.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // `sender` is the view that sent the hint (never itself), or null when the document did.
    virtual void OnUpdate(DocumentView* sender, int hint, const UpdateHint& argument) = 0;
};
