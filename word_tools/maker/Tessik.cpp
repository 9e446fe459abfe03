// The word list maker program: start-up, the program's commands and the end of the run.
#include "word_tools/maker/Tessik.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/TextCodeSetup.h"
#include "word_tools/maker/MainFrm.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/shell/AboutBox.h"
#include "word_tools/shell/MessageBox.h"
#include "word_tools/shell/WordToolStart.h"

#include <QApplication>
#include <QTranslator>

CTessikApp::CTessikApp() : recentFiles_(4) {}

CTessikApp::~CTessikApp() {
    // The window goes before the document it shows.
    frame_.reset();
    document_.reset();
}

bool CTessikApp::InitInstance(QApplication& application) {
    application.setApplicationName(QStringLiteral("Tessik"));
    if (!SetupTextCodes()) {
        ShowMessageBox(kStartupFailureText, QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    translator_ = WordToolStart::LoadQtJapanese(application);
    const std::u16string folder = WordToolStart::ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    ApplicationProfile::GetInstance().SetPath(folder + u"Tessik_u.ini");
    recentFiles_.ReadList();

    document_ = std::make_unique<CTessikDoc>();
    frame_ = std::make_unique<CMainFrame>(*document_, recentFiles_, this);
    const std::u16string file = WordToolStart::CommandLineFile(QApplication::arguments());
    if (!file.empty()) {
        if (!frame_->OpenDocumentFile(file)) {
            return false;
        }
    } else if (!frame_->OnFileNew()) {
        return false;
    }
    frame_->show();
    return true;
}

void CTessikApp::ExitInstance() {
    recentFiles_.WriteList();
}

bool CTessikApp::OnCmdMsg(int command, CommandState* state) {
    using namespace TessikCommands;
    if (command != kFileNew && command != kFileOpen && command != kAppAbout && command != kAppExit) {
        return false;
    }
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
    AboutBox::Show(parent, u"Tessik のバージョン情報", u"Tessik", u"ワードリスト作成ツール", 1002);
}
