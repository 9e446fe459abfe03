// The main window of a single-document word list tool: new, open, save, save as, the recent-file
// list, files dropped on the window, and the question before unsaved changes are lost.
#include "word_tools/shell/SingleDocumentFrame.h"

#include "common/foundation/StringHelper.h"
#include "common/foundation/ui/FileDialog.h"
#include "word_tools/shell/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

// Runs the file commands of a one-document window and keeps the document, the title bar and the
// recent-file list in step. New, open, recent file, drop and close pass through SaveModified, and
// a false answer stops the command. Opening runs through TryOpen and saving through DoSave; on
// success both hand the path to AdoptPath, which ties the document to the file, lists it and
// renames the window. OnDocumentChanged then lets a derived frame refresh its commands.
std::u16string AbsolutePath(const std::u16string& path) {
    return QFileInfo(QString::fromStdU16String(path)).absoluteFilePath().toStdU16String();
}

// The first local file among the dropped ones; empty when there is none.
QString FirstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return QString();
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}

} // namespace

const std::u16string& SingleDocumentFrame::FileFilter() {
    using namespace std::string_literals;
    // Labels and patterns alternate, separated by null characters. The s suffix keeps those nulls;
    // a plain literal converted to a string would end at the first one.
    static const std::u16string filter = u"Word File(*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0\0"s;
    return filter;
}

SingleDocumentFrame::SingleDocumentFrame(CDocument& document, std::u16string applicationTitle,
                                         RecentFileList& recentFiles, QWidget* parent)
    : QMainWindow(parent), document_(document), applicationTitle_(std::move(applicationTitle)),
      recentFiles_(recentFiles) {
    setAcceptDrops(true);
    // Reads the title from the document, which must therefore be fully constructed before the
    // frame.
    UpdateFrameTitle();
}

SingleDocumentFrame::~SingleDocumentFrame() = default;

bool SingleDocumentFrame::OnFileNew() {
    if (!SaveModified()) {
        return false;
    }
    const bool made = document_.OnNewDocument();
    // Runs even when OnNewDocument failed, since the document may have dropped its path by then.
    UpdateFrameTitle();
    OnDocumentChanged();
    return made;
}

bool SingleDocumentFrame::OnFileOpen() {
    FileDialog dialog(this, FileFilter(), kDefaultExtension, u"", true);
    // An answer other than 1 counts as no file chosen. The question about unsaved changes comes
    // later, in TryOpen, so cancelling here asks nothing.
    if (dialog.DoModal() != 1) {
        return false;
    }
    return OpenDocumentFile(dialog.GetPathName());
}

bool SingleDocumentFrame::OnFileSave() {
    return DoSave(document_.GetPathName(), true);
}

bool SingleDocumentFrame::OnFileSaveAs() {
    return DoSave(u"", true);
}

bool SingleDocumentFrame::OpenDocumentFile(const std::u16string& path) {
    return TryOpen(path) == OpenResult::kOpened;
}

bool SingleDocumentFrame::OpenRecentFile(int index) {
    const std::vector<std::u16string>& entries = recentFiles_.GetEntries();
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return false;
    }
    const OpenResult result = TryOpen(entries[static_cast<std::size_t>(index)]);
    // A file that was tried and did not open leaves the list; one the user kept from opening
    // (cancelled the question about the current document) stays.
    if (result == OpenResult::kFailed) {
        recentFiles_.Remove(index);
    }
    return result == OpenResult::kOpened;
}

SingleDocumentFrame::OpenResult SingleDocumentFrame::TryOpen(const std::u16string& path) {
    if (!SaveModified()) {
        return OpenResult::kDeclined;
    }
    // The absolute form is what AdoptPath stores, so a later change of the working directory does
    // not alter which file is meant.
    const std::u16string full = AbsolutePath(path);
    const bool wasModified = document_.IsModified();
    // Cleared so that the flag can serve as a signal: if it is set again after a failed
    // OnOpenDocument, the content is gone. Example: the user answers No to saving, the open fails
    // and the flag is still clear; wasModified puts true back, and the unsaved changes are asked
    // about again next time.
    document_.SetModifiedFlag(false);
    if (!document_.OnOpenDocument(full)) {
        if (!document_.IsModified()) {
            // The document kept its content: it stays as it was.
            document_.SetModifiedFlag(wasModified);
        } else {
            // The document lost its content on the way: it must not stay tied to its old file.
            document_.OnNewDocument();
        }
        UpdateFrameTitle();
        OnDocumentChanged();
        return OpenResult::kFailed;
    }
    document_.SetModifiedFlag(false);
    AdoptPath(full);
    OnDocumentChanged();
    return OpenResult::kOpened;
}

bool SingleDocumentFrame::SaveModified() {
    if (!document_.IsModified()) {
        return true;
    }
    const std::u16string name =
        document_.GetPathName().empty() ? document_.GetTitle() : document_.GetPathName();
    const int answer =
        ShowMessageBox(name + u" への変更を保存しますか？",
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
    // Qt also reports Cancel when the box is dismissed with Escape.
    if (answer == QMessageBox::Cancel) {
        return false;
    }
    if (answer == QMessageBox::Yes) {
        // A cancelled file dialog or a failed save gives false here, so the caller stops and the
        // unsaved content stays.
        return OnFileSave();
    }
    // After No the modified flag stays set; TryOpen relies on that to restore it when the open
    // fails.
    return true;
}

void SingleDocumentFrame::UpdateFrameTitle() {
    setWindowTitle(QString::fromStdU16String(document_.GetTitle() + u" - " + applicationTitle_));
}

void SingleDocumentFrame::SetRecentFileMenu(QMenu* menu, QAction* emptyEntry) {
    recentMenu_ = menu;
    recentEmptyEntry_ = emptyEntry;
    emptyEntry->setEnabled(false);
    // Refilling at each showing means that changes to the list need not be reported to the menu.
    connect(menu, &QMenu::aboutToShow, this, &SingleDocumentFrame::FillRecentFileMenu);
    FillRecentFileMenu();
}

void SingleDocumentFrame::closeEvent(QCloseEvent* event) {
    if (SaveModified()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void SingleDocumentFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers no drop to a widget that did not accept the drag, so dragged data without a
    // local file is turned away here.
    if (!FirstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void SingleDocumentFrame::dropEvent(QDropEvent* event) {
    const QString file = FirstLocalFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Comes before the open because ShowMessageBox uses the active window as parent, and a drag
    // may start in another program.
    activateWindow();
    OpenDocumentFile(file.toStdU16String());
}

bool SingleDocumentFrame::DoSave(const std::u16string& path, bool adopt) {
    std::u16string target = path;
    if (target.empty()) {
        FileDialog dialog(this, FileFilter(), kDefaultExtension, u"", false);
        if (dialog.DoModal() != 1) {
            return false;
        }
        target = AbsolutePath(dialog.GetPathName());
    }
    // The frame does not touch the modified flag after a save; clearing it falls to
    // OnSaveDocument, or SaveModified would ask again.
    const bool saved = document_.OnSaveDocument(target);
    if (saved && adopt) {
        AdoptPath(target);
    }
    OnDocumentChanged();
    return saved;
}

void SingleDocumentFrame::AdoptPath(const std::u16string& path) {
    // The path must be set before UpdateFrameTitle, which derives the title from it.
    document_.SetPathName(path);
    recentFiles_.Add(path);
    UpdateFrameTitle();
}

void SingleDocumentFrame::FillRecentFileMenu() {
    // Both are QPointers and turn null once Qt has destroyed the menu or the entry.
    if (!recentMenu_ || !recentEmptyEntry_) {
        return;
    }
    for (QAction* action : recentActions_) {
        recentMenu_->removeAction(action);
        // Destruction waits for the event loop, after signal handlers still running have returned.
        action->deleteLater();
    }
    recentActions_.clear();
    const std::vector<std::u16string>& entries = recentFiles_.GetEntries();
    recentEmptyEntry_->setVisible(entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        // "&<n> <path>", an "&" of the path doubled so that it shows as itself.
        std::u16string text(1, u'&');
        // Entry 0 with the path C:/A&B.txt becomes "&1 C:/A&&B.txt", shown as "1 C:/A&B.txt" with
        // 1 as its access key.
        text.append(IntToString(index + 1)).append(1, u' ').append(ReplaceAll(entries[i], u"&", u"&&"));
        auto* action = new QAction(QString::fromStdU16String(text), recentMenu_);
        action->setObjectName(QStringLiteral("recent%1").arg(index + 1));
        // Captures the position, not the path, so the menu has to be refilled whenever the list
        // changed before it is shown.
        connect(action, &QAction::triggered, this, [this, index] { OpenRecentFile(index); });
        // Inserting each action before the placeholder keeps the list's order, most recent on top.
        recentMenu_->insertAction(recentEmptyEntry_, action);
        recentActions_.push_back(action);
    }
}
