// The replay viewer program: start-up, the about box and the end of the run.
#include "replay_viewer/COlvaneApp.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/ui/AboutBox.h"
#include "common/foundation/ui/QtTranslations.h"
#include "common/version/GameFixedValues.h"
#include "replay_viewer/CMainFrame.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneMessage.h"

#include <QApplication>
#include <QTranslator>

// Start-up keeps a fixed order: text conversion is checked first, the program's folder then gives
// the settings path, and the main window comes last; a failed check returns false with frame_
// still null.
COlvaneApp::COlvaneApp() = default;

// Defined here, where CMainFrame and QTranslator are complete types, as unique_ptr needs to delete
// them. Members go in reverse order, so the window goes before the translator.
COlvaneApp::~COlvaneApp() = default;

bool COlvaneApp::InitInstance(QApplication& application) {
    application.setApplicationName(QStringLiteral("Olvane"));
    if (!SetupTextCodes()) {
        ShowOlvaneMessage(nullptr, kStartupFailureText, QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    translator_ = LoadQtJapanese(application);
    const std::u16string folder = FilePath(GetProgramPath()).GetDirectory();
    if (folder.empty()) {
        return false;
    }
    // Must precede the window, which reads the settings while it is made. The folder already ends
    // in "/": "/opt/o/" gives "/opt/o/Olvane_u.ini".
    ApplicationProfile::GetInstance().SetPath(folder + u"Olvane_u.ini");
    frame_ = std::make_unique<CMainFrame>(folder);
    frame_->show();
    return true;
}

void COlvaneApp::OnAppAbout(QWidget* parent) {
    AboutBox::Show(parent, u"Olvane のバージョン情報", u"Olvane", u"リプレイビューア",
                   OlvaneCommands::kAboutLink, std::u16string(GameFixedValues::kMakerLinkText),
                   std::u16string(GameFixedValues::kMakerWebPage));
}
