// The word list viewer program: start-up and the end of the run.
#include "word_tools/viewer/Mirrin.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/TextCodeSetup.h"
#include "word_tools/shell/MessageBox.h"
#include "word_tools/shell/WordToolStart.h"
#include "word_tools/viewer/MainFrm.h"
#include "word_tools/viewer/MirrinDoc.h"

#include <QApplication>
#include <QTranslator>

CMirrinApp::CMirrinApp() : recentFiles_(4) {}

CMirrinApp::~CMirrinApp() {
    // The window goes before the document it shows.
    frame_.reset();
    document_.reset();
}

bool CMirrinApp::InitInstance(QApplication& application) {
    application.setApplicationName(QStringLiteral("Mirrin"));
    if (!SetupTextCodes()) {
        ShowMessageBox(kStartupFailureText, QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    translator_ = WordToolStart::LoadQtJapanese(application);
    const std::u16string folder = WordToolStart::ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    ApplicationProfile::GetInstance().SetPath(folder + u"Mirrin_u.ini");
    recentFiles_.ReadList();

    document_ = std::make_unique<CMirrinDoc>();
    frame_ = std::make_unique<CMainFrame>(*document_, recentFiles_);
    const std::u16string file = WordToolStart::CommandLineFile(QApplication::arguments());
    if (!file.empty()) {
        if (!frame_->OpenDocumentFile(file)) {
            return false;
        }
    } else if (!frame_->OnFileNew()) {
        return false;
    }
    frame_->UpdateCommandUI();
    frame_->show();
    return true;
}

void CMirrinApp::ExitInstance() {
    recentFiles_.WriteList();
}
