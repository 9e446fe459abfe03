// The word list maker's document: the word store of the open word list and the history of word edits.
#include "word_tools/maker/TessikDoc.h"

#include "platform/myexception.h"
#include "word_tools/shell/MessageBox.h"

#include <algorithm>

void CTessikDoc::AddView(DocumentView* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void CTessikDoc::RemoveView(DocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CTessikDoc::UpdateAllViews(DocumentView* sender, int hint, const UpdateHint& argument) {
    // A view may not add or remove views while it handles a hint; a copy keeps the walk safe anyway.
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, argument);
        }
    }
}

void CTessikDoc::AddHistory(EditGroup group) {
    history_.Add(std::move(group));
}

void CTessikDoc::Undo() {
    if (!history_.CanUndo()) {
        return;
    }
    // The views get a copy: nothing they do may touch the history's own group.
    const EditGroup group = history_.UndoGroup();
    UpdateHint argument;
    argument.group = &group;
    UpdateAllViews(nullptr, kHintUndo, argument);
    history_.StepBack();
}

void CTessikDoc::Redo() {
    if (!history_.CanRedo()) {
        return;
    }
    const EditGroup group = history_.RedoGroup();
    history_.StepForward();
    UpdateHint argument;
    argument.group = &group;
    UpdateAllViews(nullptr, kHintRedo, argument);
}

bool CTessikDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return false;
    }
    history_.Clear();
    store_.Clear();
    UpdateAllViews(nullptr, kHintReset);
    return true;
}

bool CTessikDoc::OnOpenDocument(const std::u16string& path) {
    // Any name is read: a list saved under another extension opens as it was saved.
    store_.Clear();
    store_.SetPath(path);
    history_.Clear();
    try {
        store_.Load();
    } catch (const myexception& e) {
        store_.Clear();
        UpdateAllViews(nullptr, kHintReset);
        // The old content is gone: the frame must not leave this empty document tied to its old file.
        SetModifiedFlag(true);
        ShowMessageBox(e.what());
        return false;
    }
    UpdateAllViews(nullptr, kHintReset);
    UpdateHint first;
    first.part = 0;
    UpdateAllViews(nullptr, kHintShowPart, first);
    const WordProducerFile::ReadStop& stop = store_.GetReadStop();
    if (stop.reason != WordProducerFile::ReadStop::kComplete) {
        ShowMessageBox(stop.Describe() + u"\n" + kReadStopWarning);
    }
    return true;
}

bool CTessikDoc::OnSaveDocument(const std::u16string& path) {
    store_.SetPath(path);
    try {
        store_.Save();
    } catch (const myexception& e) {
        ShowMessageBox(e.what());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}
