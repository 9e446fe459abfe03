// The lobby program's application object: the start-up steps, the document and the main window.
#include "lobby/LobbyApp.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/ui/QtTranslations.h"
#include "lobby/LobbyDoc.h"
#include "lobby/LobbyIcons.h"
#include "lobby/MainFrm.h"
#include "lobby/UiText.h"
#include "platform/myexception.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTranslator>

namespace {

// The font names that the settings carry from the desktops the lobby came from, and the fonts of
// this desktop (Debian's IPA and DejaVu fonts) that stand in for them.
void SubstituteChatFonts() {
    const struct {
        const char16_t* name;
        const char16_t* substitute;
    } fonts[] = {
        {u"ＭＳ ゴシック", u"IPAGothic"},      {u"MS Gothic", u"IPAGothic"},
        {u"ＭＳ Ｐゴシック", u"IPAPGothic"},   {u"MS PGothic", u"IPAPGothic"},
        {u"MS UI Gothic", u"IPAPGothic"},      {u"ＭＳ 明朝", u"IPAMincho"},
        {u"MS Mincho", u"IPAMincho"},          {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
        {u"MS PMincho", u"IPAPMincho"},        {u"MS Sans Serif", u"DejaVu Sans"},
        {u"Courier New", u"DejaVu Sans Mono"},
    };
    // Qt consults a substitution when the named font is missing, so a setting can keep its name:
    // "MS Gothic" is then drawn with IPAGothic.
    for (const auto& font : fonts) {
        QFont::insertSubstitution(QString::fromUtf16(font.name), QString::fromUtf16(font.substitute));
    }
}

} // namespace

CLobbyApp::CLobbyApp() = default;

CLobbyApp::~CLobbyApp() {
    // The frame was built on a reference to the document, so it has to go first.
    frame_.reset();
    document_.reset();
}

bool CLobbyApp::InitInstance(QApplication& application) {
    if (!SetupTextCodes()) {
        QMessageBox::critical(nullptr, QStringLiteral("lobby"), QString::fromUtf16(kStartupFailureText));
        return false;
    }
    const std::u16string program = GetProgramPath();
    if (program.empty()) {
        return false;
    }
    // The profile's path is built from the program's folder, which is why an empty program path
    // ends the start above.
    ApplicationProfile::GetInstance().SetPath(FilePath(program).GetDirectory() + u"Lobby.ini");
    try {
        NetworkHelper::Startup();
    } catch (const myexception&) {
        // Ends the start without a message, unlike the failed text conversion above.
        return false;
    }
    if (UserLanguageIsJapanese()) {
        // Kept in a member because Qt does not own an installed translator, which must live as
        // long as its texts are in use; for other languages it stays null.
        translator_ = LoadQtJapanese(application);
    }
    SubstituteChatFonts();
    application.setApplicationName(QStringLiteral("lobby"));
    application.setWindowIcon(LobbyIcons::Program());

    document_ = std::make_unique<CLobbyDoc>();
    // Takes the document by reference, so the document is made first; OnNewDocument runs once both
    // exist.
    frame_ = std::make_unique<CMainFrame>(*document_);
    document_->OnNewDocument();
    try {
        frame_->Start();
    } catch (const myexception& e) {
        QMessageBox::critical(nullptr, ResourceText(57344), QString::fromStdU16String(e.what()));
        // The document and the frame stay in place here and are released by the destructor.
        return false;
    }
    frame_->show();
    return true;
}
