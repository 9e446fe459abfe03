// The word list viewer program: start-up and the end of the run.
#pragma once

#include "word_tools/shell/RecentFileList.h"

#include <memory>

class CMainFrame;
class CMirrinDoc;
class QApplication;
class QTranslator;

// One per run, made by main on the user-interface thread after the QApplication and kept until
// the event loop has ended.
class CMirrinApp final {
public:
    CMirrinApp();
    ~CMirrinApp();

    // The start-up: Shift-JIS conversion (else "起動に失敗しました。"), Qt's Japanese texts, the
    // profile "Mirrin_u.ini" in the program's folder (no folder: false without a message) with
    // the recent-file list, the document and the main window, then the file named on the command
    // line (false when it does not open) or a new document; last the window is shown. False
    // means the program ends.
    bool InitInstance(QApplication& application);
    // Stores the recent-file list in the profile.
    void ExitInstance();

    CMainFrame* GetMainFrame() const { return frame_.get(); }
    CMirrinDoc* GetDocument() const { return document_.get(); }

private:
    std::unique_ptr<QTranslator> translator_;
    RecentFileList recentFiles_;
    std::unique_ptr<CMirrinDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
};
