// The replay viewer program: start-up, the about box and the end of the run.
#include "replay_viewer/COlvaneApp.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/ui/QtTranslations.h"
#include "common/foundation/ui/VersionDialog.h"
#include "game/version/GameFixedValues.h"
#include "replay_viewer/CMainFrame.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneMessage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>

COlvaneApp::COlvaneApp() = default;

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
    ApplicationProfile::GetInstance().SetPath(folder + u"Olvane_u.ini");
    frame_ = std::make_unique<CMainFrame>(folder);
    frame_->show();
    return true;
}

void COlvaneApp::OnAppAbout(QWidget* parent) {
    VersionDialog::LinkControlID = OlvaneCommands::kAboutLink;
    VersionDialog::LinkText = std::u16string(GameFixedValues::kMakerLinkText);
    VersionDialog::LinkURL = std::u16string(GameFixedValues::kMakerWebPage);
    const auto contents = [](QDialog& dialog) {
        dialog.setObjectName(QString::number(OlvaneCommands::kAboutDialog));
        dialog.setWindowTitle(QStringLiteral("Olvane のバージョン情報"));
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        auto* name = new QLabel(QStringLiteral("Olvane"), &dialog);
        QFont bold = name->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        name->setFont(bold);
        auto* what = new QLabel(QStringLiteral("リプレイビューア"), &dialog);
        // The link draws the maker's name itself; the label's own text only sizes it.
        auto* link = new QLabel(QString::fromStdU16String(VersionDialog::LinkText), &dialog);
        link->setObjectName(QString::number(OlvaneCommands::kAboutLink));
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("1"));
        ok->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

        auto* texts = new QVBoxLayout;
        texts->addWidget(name);
        texts->addWidget(what);
        texts->addWidget(link);
        auto* top = new QHBoxLayout;
        top->addWidget(icon, 0, Qt::AlignTop);
        top->addSpacing(12);
        top->addLayout(texts, 1);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(top);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    };
    VersionDialog dialog(contents, parent);
    dialog.DoModal();
}
