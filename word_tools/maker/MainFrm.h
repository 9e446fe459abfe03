// The word list maker's main window: menus, tool bar, status bar with the word count, the part
// list and the word view side by side, undo and redo, and the routing of commands between them.
#pragma once

#include "word_tools/maker/CommandTarget.h"
#include "word_tools/shell/SingleDocumentFrame.h"

#include <map>

class CLeftView;
class CTessikDoc;
class CTessikView;
class QLabel;
class QSplitter;
class QTimer;

// A command (menu, tool bar, key, context menu) goes first to the active view (the one that last
// had the focus; at first the part list), then to the frame itself, then to the program
// (new, open, about, exit); when none of them handles it, to the other view. A command runs
// only while its route reports it enabled. The enabled and checked states of the menus and the
// tool bar, the word count and the lock indicators are brought up to date after every command,
// selection, focus and clipboard change, when a menu opens, and five times a second. The frame
// loads TessikConfig when made and saves and deletes it when it goes. User-interface thread only.
class CMainFrame final : public SingleDocumentFrame, public CommandTarget {
    Q_OBJECT

public:
    // `application` (not owned, may be null) handles the program's commands.
    CMainFrame(CTessikDoc& document, RecentFileList& recentFiles, CommandTarget* application = nullptr,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    CTessikDoc& GetTessikDocument() const { return document_; }
    CLeftView* GetLeftView() const { return leftView_; }
    CTessikView* GetWordView() const { return wordView_; }
    // The view commands go to first.
    CommandTarget* GetActiveView() const;

    // Asks the route for `command`: with `state` whether it is enabled, without carries it out.
    // False when nobody handles it.
    bool RouteCommand(int command, CommandState* state);
    // Carries `command` out when its route reports it enabled; true when it ran.
    bool ExecuteCommand(int command);
    // Brings the actions' states, the word count pane and the indicators up to date.
    void UpdateCommandUI();
    // The action of a menu, tool bar or key command (null when there is none).
    QAction* GetAction(int command) const;
    QLabel* GetWordCountPane() const { return wordCountPane_; }

    // The frame's own commands: save, save as, undo, redo, the status bar, the next and previous pane.
    bool OnCmdMsg(int command, CommandState* state) override;

protected:
    void OnDocumentChanged() override { UpdateCommandUI(); }
    void showEvent(QShowEvent* event) override;

private:
    QAction* MakeAction(int command, const QString& text, const QList<QKeySequence>& keys = {});
    // An action that only gives `command` a key (not shown in a menu).
    void AddKey(int command, const QKeySequence& key);
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildViews();
    void SwitchPane();

    CTessikDoc& document_;
    CommandTarget* application_;
    QSplitter* splitter_ = nullptr;
    CLeftView* leftView_ = nullptr;   // owned by the splitter
    CTessikView* wordView_ = nullptr; // owned by the splitter
    QWidget* activeView_ = nullptr;
    std::map<int, QAction*> actions_;
    QLabel* wordCountPane_ = nullptr;
    QLabel* kanaPane_ = nullptr;
    QLabel* capsPane_ = nullptr;
    QLabel* numPane_ = nullptr;
    QLabel* scrollPane_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    bool sized_ = false;
};
