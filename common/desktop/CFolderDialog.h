// The folder picker: the user chooses a folder, which becomes the process's current directory.
#pragma once

#include <string>

// A short-lived local of the command that asks for a folder; user-interface thread only. The picker
// opens at the process's current directory (callers that want it to open elsewhere change the
// directory first and put it back afterwards, as they put it back after the choice).
class CFolderDialog {
public:
    // `title` is shown above the folder list (and as the window title).
    explicit CFolderDialog(std::u16string title);
    virtual ~CFolderDialog() = default;
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // Shows the picker modally, without an owner window. A chosen folder becomes the path and the
    // process's current directory (for every thread): 1 (OK). Cancelled, or nothing usable chosen:
    // the path becomes empty and the current directory stays: 2 (Cancel).
    virtual int DoModal();

    // The path with "/" added when it is not empty and does not end with "/" or "\" (the folder "/"
    // is returned as it is); empty after a cancel.
    virtual std::u16string GetPath() const;
    // Sets the path; DoModal replaces it and does not open the picker there.
    virtual void SetPath(const std::u16string& path) { path_ = path; }

private:
    std::u16string title_;
    std::u16string path_;
};
