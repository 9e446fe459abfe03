// The single document of a word list tool: its file, its modified flag and its title.
#pragma once

#include <string>

// The main window's file commands (SingleDocumentFrame) call the On... operations; a document
// that edits sets the modified flag itself. User-interface thread only.
class CDocument {
public:
    // The title of a document that has no file yet.
    static constexpr char16_t kUntitled[] = u"無題";

    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Makes the document new and empty. The base forgets the file and clears the modified flag;
    // a derived document calls it first and empties its content. False when it failed.
    virtual bool OnNewDocument();
    // Reads the file at `path` into the document; false (with any message already shown) when it
    // was refused or failed. The frame adopts the path only after true.
    virtual bool OnOpenDocument(const std::u16string& path) = 0;
    // Writes the document to `path`; false (with any message already shown) when it failed. The
    // base cannot save and answers false.
    virtual bool OnSaveDocument(const std::u16string& path);

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // The document's file (full path), empty for a new document.
    const std::u16string& GetPathName() const { return pathName_; }
    void SetPathName(std::u16string path) { pathName_ = std::move(path); }
    // The file name of the path, or kUntitled when there is none.
    std::u16string GetTitle() const;

private:
    bool modified_ = false;
    std::u16string pathName_;
};
