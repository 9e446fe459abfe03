// The word list maker program: start-up, the program's commands and the end of the run.
#pragma once

#include "word_tools/maker/CommandTarget.h"
#include "word_tools/shell/RecentFileList.h"

#include <memory>

class CMainFrame;
class CTessikDoc;
class QApplication;
class QTranslator;
class QWidget;

// One per run, made by main on the user-interface thread after the QApplication and kept until
// the event loop has ended.
class CTessikApp final : public CommandTarget {
public:
    CTessikApp();
    ~CTessikApp() override;

    // The start-up: Shift-JIS conversion (else "起動に失敗しました。"), Qt's Japanese texts, the
    // profile "Tessik_u.ini" in the program's folder (no folder: false without a message), the
    // recent-file list, the document and the main window, then the file named on the command
    // line (false when it does not open) or a new document; last the window is shown. False
    // means the program ends.
    bool InitInstance(QApplication& application);
    // Stores the recent-file list in the profile.
    void ExitInstance();

    // New, open, about and exit.
    bool OnCmdMsg(int command, CommandState* state) override;

    CMainFrame* GetMainFrame() const { return frame_.get(); }
    CTessikDoc* GetDocument() const { return document_.get(); }

    // The about box.
    static void OnAppAbout(QWidget* parent);

private:
    std::unique_ptr<QTranslator> translator_;
    RecentFileList recentFiles_;
    std::unique_ptr<CTessikDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
};
