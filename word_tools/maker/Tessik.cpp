// The word list maker program: start-up, the program's commands and the end of the run.
#include "word_tools/maker/Tessik.h"

#include "common/foundation/ui/AboutBox.h"
#include "common/version/GameFixedValues.h"
#include "word_tools/maker/MainFrm.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/shell/WordToolStart.h"

#include <QApplication>
#include <QTranslator>

// Owns the document and the main window and answers the commands that belong to the program
// itself. InitInstance prepares the recent-file list before the window takes it and makes the
// document before the window that refers to it. The window also receives this object as a command
// target, so menu choices come back through OnCmdMsg, which calls the window's own file functions.
CTessikApp::CTessikApp() : recentFiles_(4) {}

CTessikApp::~CTessikApp() {
    // The window goes before the document it shows.
    frame_.reset();
    document_.reset();
}

bool CTessikApp::InitInstance(QApplication& application) {
    if (!WordToolStart::Prepare(application, QStringLiteral("Tessik"), u"Tessik_u.ini", recentFiles_,
                                translator_)) {
        return false;
    }
    document_ = std::make_unique<CTessikDoc>();
    frame_ = std::make_unique<CMainFrame>(*document_, recentFiles_, this);
    return WordToolStart::OpenFirstDocument(*frame_);
}

void CTessikApp::ExitInstance() {
    recentFiles_.WriteList();
}

bool CTessikApp::OnCmdMsg(int command, CommandState* state) {
    using namespace TessikCommands;
    // Ids outside these four are refused, so that the window's route can go on to its next target.
    if (command != kFileNew && command != kFileOpen && command != kAppAbout && command != kAppExit) {
        return false;
    }
    // A state query is only claimed: nothing runs and the state is left as the caller set it.
    // Without a window the command counts as handled but does nothing.
    if (state != nullptr || frame_ == nullptr) {
        return true;
    }
    switch (command) {
    case kFileNew:
        frame_->OnFileNew();
        break;
    case kFileOpen:
        frame_->OnFileOpen();
        break;
    case kAppAbout:
        OnAppAbout(frame_.get());
        break;
    case kAppExit:
        frame_->close();
        break;
    default:
        break;
    }
    return true;
}

void CTessikApp::OnAppAbout(QWidget* parent) {
    AboutBox::Show(parent, u"Tessik のバージョン情報", u"Tessik", u"ワードリスト作成ツール", 1002,
                   std::u16string(GameFixedValues::kMakerLinkText),
                   std::u16string(GameFixedValues::kMakerWebPage));
}
