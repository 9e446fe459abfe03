// The open and save file dialogs.
#pragma once

#include <string>

class QWidget;

// Built on the stack by its user, on the user-interface thread. The dialog leaves the process's
// current directory alone.
class FileDialog {
public:
    // `filter`: pairs of a description and its patterns, each ended by a NUL, the list ended by one more
    // NUL (u"Score Files(*.qk)\0*.qk\0\0"; several patterns are separated by ";", and "*.*" means every
    // file). `defaultExtension` (no dot) is added to a typed name that has none. `initialDirectory` may
    // be relative to the current directory and use "\" or "/". `open` shows the open dialog, else the
    // save dialog, which asks before replacing an existing file.
    FileDialog(QWidget* owner, std::u16string filter, std::u16string defaultExtension,
               std::u16string initialDirectory, bool open);
    virtual ~FileDialog() = default;
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // Shows the dialog modally: 1 when the user chose a file, 2 when the dialog was cancelled.
    virtual int DoModal();

    // The full path of the chosen file (system form, "/" separators); empty before a choice.
    std::u16string GetPathName() const { return pathName_; }

private:
    QWidget* owner_;
    std::u16string filter_;
    std::u16string defaultExtension_;
    std::u16string initialDirectory_;
    bool open_;
    std::u16string pathName_;
};
