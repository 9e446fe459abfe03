// The main window of a single-document word list tool: new, open, save, save as, the recent-file
// list, files dropped on the window, and the question before unsaved changes are lost.
#pragma once

#include "word_tools/shell/CDocument.h"
#include "word_tools/shell/RecentFileList.h"

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <vector>

class QAction;
class QMenu;

// The frame works on one document that lives as long as it does, and on the program's recent-file
// list (owned by the program). Every operation runs on the user-interface thread; message boxes
// and file dialogs run modally inside them.
class SingleDocumentFrame : public QMainWindow {
    Q_OBJECT

public:
    // The open and save dialogs' file types, in FileDialog's form, and the extension a typed name
    // without one gets.
    static const std::u16string& FileFilter();
    static constexpr char16_t kDefaultExtension[] = u"txt";

    SingleDocumentFrame(CDocument& document, std::u16string applicationTitle, RecentFileList& recentFiles,
                        QWidget* parent = nullptr);
    ~SingleDocumentFrame() override;

    CDocument& GetDocument() const { return document_; }
    RecentFileList& GetRecentFileList() const { return recentFiles_; }

    // A new, empty document once a modified one was saved or given up (SaveModified).
    bool OnFileNew();
    // The open dialog, then OpenDocumentFile with the chosen file.
    bool OnFileOpen();
    // Saves to the document's file, or asks for one when it has none.
    bool OnFileSave();
    // Asks for a file and saves there; the document then belongs to that file.
    bool OnFileSaveAs();
    // Replaces the document by the file at `path` (made absolute) once a modified document was saved
    // or given up. After a successful open the document is unmodified, belongs to the file, and the
    // file heads the recent-file list. After a failed open a document that kept its content keeps
    // its modified flag; one that marked itself modified while failing (its content is gone) is made
    // new, so that it can never be saved over the file it came from.
    bool OpenDocumentFile(const std::u16string& path);
    // Opens entry `index` of the recent-file list; an entry that does not open leaves the list.
    bool OpenRecentFile(int index);

    // When the document is modified, asks whether to save it first: yes saves (as OnFileSave),
    // no goes on, cancel stops. True when the caller may go on.
    virtual bool SaveModified();

    // "<document title> - <application title>" in the title bar.
    void UpdateFrameTitle();

    // Shows the recent-file list in `menu` in place of `emptyEntry`, the greyed item shown while the
    // list is empty; the entries open with OpenRecentFile.
    void SetRecentFileMenu(QMenu* menu, QAction* emptyEntry);

protected:
    // Called after every new, open (also a failed one) and save, once the title is up to date;
    // a frame brings its commands' states up to date here.
    virtual void OnDocumentChanged() {}
    // Closing asks SaveModified first.
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window opens as with Open (the first local file when several come).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class OpenResult { kOpened, kDeclined, kFailed };
    OpenResult TryOpen(const std::u16string& path);
    // Saves to `path`, or to a file asked for when it is empty; `adopt` makes the document belong
    // to the file written.
    bool DoSave(const std::u16string& path, bool adopt);
    void AdoptPath(const std::u16string& path);
    void FillRecentFileMenu();

    CDocument& document_;
    std::u16string applicationTitle_;
    RecentFileList& recentFiles_;
    QPointer<QMenu> recentMenu_;
    QPointer<QAction> recentEmptyEntry_;
    std::vector<QAction*> recentActions_;
};
