// The word list viewer's main window: the menus over the view, 400 by 680 pixels, no tool bar and
// no status bar.
#pragma once

#include "word_tools/shell/SingleDocumentFrame.h"

#include <map>

class CMirrinDoc;
class CMirrinView;

// The commands: open and new (with Ctrl+N), exit, copy, Shuffle (Space), the line counts 10, 30
// and 50, print (Ctrl+P) and the about box. The line count in force is shown checked and Shuffle
// is enabled once a file was loaded; the states are brought up to date when a menu opens and
// after every command. User-interface thread only.
class CMainFrame final : public SingleDocumentFrame {
    Q_OBJECT

public:
    // Command ids, also the actions' object names.
    static constexpr int kShuffle = 32771;
    static constexpr int kCount10 = 32772;
    static constexpr int kCount30 = 32773;
    static constexpr int kCount50 = 32774;
    static constexpr int kFileNew = 57600;
    static constexpr int kFileOpen = 57601;
    static constexpr int kFilePrint = 57607;
    static constexpr int kEditCopy = 57634;
    static constexpr int kAppAbout = 57664;
    static constexpr int kAppExit = 57665;

    CMainFrame(CMirrinDoc& document, RecentFileList& recentFiles, QWidget* parent = nullptr);

    CMirrinView* GetView() const { return view_; }
    QAction* GetAction(int command) const;
    // Enables and checks the actions as the document and the view now are.
    void UpdateCommandUI();

    // The about box.
    static void OnAppAbout(QWidget* parent);

protected:
    void OnDocumentChanged() override { UpdateCommandUI(); }

private:
    QAction* MakeAction(int command, const QString& text, const QList<QKeySequence>& keys = {});

    CMirrinDoc& document_;
    CMirrinView* view_;
    std::map<int, QAction*> actions_;
};
