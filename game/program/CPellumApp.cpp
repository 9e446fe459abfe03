// The game program: start-up, the about box and the end of the run.
#include "game/program/CPellumApp.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/ui/QtTranslations.h"
#include "common/foundation/ui/VersionDialog.h"
#include "common/version/GameFixedValues.h"
#include "common/version/PellumConst.h"
#include "common/version/VersionPellum.h"
#include "game/core/PellumConfig.h"
#include "game/program/CMainFrame.h"
#include "game/program/CMyCommandLineInfo.h"
#include "game/program/ProgramIcon.h"
#include "game/program/ProgramShell.h"
#include "input/InputMethodDialogs.h"
#include "input/ui/InputMethodDialogsQt.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"

#include <QApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QTranslator>

#include <filesystem>

namespace {

// The about box's link control.
constexpr int kLinkControl = 1097;

// The one input-method dialogs object of the run (the settings sheet's method pages use it).
InputMethodDialogsQt& Dialogs() {
    static InputMethodDialogsQt dialogs;
    return dialogs;
}

// The folder of the running program; empty when the system does not tell it.
std::filesystem::path ProgramFolder() {
    const std::u16string folder = GetProgramFolder();
    return folder.empty() ? std::filesystem::path()
                          : std::filesystem::path(ToSystemPath(folder)).parent_path();
}

void ShowStartMessage(const std::u16string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(ProgramShell::kCaption),
                    QString::fromStdU16String(text), QMessageBox::Ok);
    box.exec();
}

} // namespace

CPellumApp::CPellumApp() = default;

CPellumApp::~CPellumApp() {
    frame_.reset();
}

void CPellumApp::ParseArguments(const std::vector<std::u16string>& arguments) {
    PellumConst* constants = PellumConst::GetInstance();
    CMyCommandLineInfo info([constants](const std::u16string& name, const std::u16string& value) {
        constants->SetOption(name, value);
    });
    info.ParseCommandLine(arguments);
    const std::u16string file = constants->GetOption(u"file");
    if (!file.empty()) {
        std::filesystem::path path(ToSystemPath(file));
        std::error_code error;
        if (path.is_relative()) {
            const std::filesystem::path whole = std::filesystem::absolute(path, error);
            if (!error) {
                constants->SetOption(u"file", FromUtf8(whole.string()));
            }
        }
    }
}

bool CPellumApp::InitInstance(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Quellan"));
    application.setWindowIcon(ProgramIcon());
    // The game speaks Japanese: so do the file dialogs and message boxes Qt supplies.
    translator_ = LoadQtJapanese(application);
    const std::filesystem::path folder = ProgramFolder();
    if (!SetupTextCodes()) {
        ShowStartMessage(kStartupFailureText);
        return false;
    }
    if (folder.empty()) {
        ShowStartMessage(kStartupFailureText);
        return false;
    }
    // The game's files (settings, pictures, sounds, word lists, records) are found relative to
    // the current directory, which is the game's folder however the program was started.
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error) {
        ShowStartMessage(kStartupFailureText);
        return false;
    }
    ApplicationProfile::GetInstance().SetPath(FromUtf8((folder / "Quellan.ini").string()));
    try {
        NetworkHelper::Startup();
    } catch (const myexception&) {
        return false;
    }
    InputMethodDialogs::Install(&Dialogs());
    // The settings and the input methods they register, made first on this thread.
    PellumConfig::GetInstance();

    frame_ = std::make_unique<CMainFrame>();
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), frame_.get());
    QObject::connect(about, &QShortcut::activated, frame_.get(), [this] { OnAppAbout(frame_.get()); });
    try {
        frame_->Start();
    } catch (const myexception& failure) {
        ShowStartMessage(failure.what());
        return false;
    }
    frame_->ShowWindow();
    return true;
}

void CPellumApp::ExitInstance() {
    frame_.reset();
    InputMethodDialogs::Install(nullptr);
    NetworkHelper::Cleanup();
}

void CPellumApp::OnAppAbout(QWidget* parent) {
    VersionDialog::LinkControlID = kLinkControl;
    VersionDialog::LinkText = std::u16string(GameFixedValues::kMakerLinkText);
    VersionDialog::LinkURL = std::u16string(GameFixedValues::kMakerWebPage);
    const int version = VersionPellum::kCurrent;
    const QString name = QStringLiteral("Quellan Version %1.%2")
                             .arg(version / 100)
                             .arg(version % 100, 2, 10, QLatin1Char('0'));
    VersionDialog dialog(VersionDialog::StandardTemplate(u"Quellan のバージョン情報",
                                                         ProgramIcon().pixmap(48, 48), name.toStdU16String(),
                                                         u"日本語タイピングゲーム", kLinkControl),
                         parent);
    dialog.DoModal();
}
