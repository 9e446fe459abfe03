// The "General" page of the Customize sheet: chat logs, system lines, away, window alerts and the
// hide key.
#include "lobby/GeneralPage.h"

#include "common/desktop/CFolderDialog.h"
#include "common/foundation/SystemPath.h"
#include "lobby/BossKeyMap.h"
#include "lobby/HotKeyEdit.h"
#include "lobby/UiText.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <unistd.h>

#include <climits>
#include <string>

// Moves a set of options between the page's public fields and its controls. The constructor only
// builds and connects the controls. OnInitDialog fills them from the fields, so the fields must be
// set before it runs, and OnOK copies them back once the hot key is accepted. Until then, edits
// live only in the controls, including a folder picked through ChooseFolder. UpdateEnabling greys
// out the controls that depend on a check box, both at the start and after each click.
CGeneralPage::CGeneralPage(QWidget* parent) : CLobbyPage(UiText(u"一般", u"General"), parent) {
    const auto check = [this](const char* id, std::u16string_view japanese, std::u16string_view english) {
        auto* box = new QCheckBox(UiText(japanese, english), this);
        box->setObjectName(QString::fromLatin1(id));
        return box;
    };
    saveLog_ = check("1011", u"チャットのログを保存する(&L)", u"Save chat &logs");
    logFolder_ = new QLineEdit(this);
    logFolder_->setObjectName(QStringLiteral("1032"));
    logFolder_->setMaxLength(kMaxFolderLength);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("1033"));
    // Keeps the Enter key from pressing this button when the page sits in a dialog, where push
    // buttons are otherwise auto-default.
    browse->setAutoDefault(false);
    systemMessage_ = check("1020", u"システムメッセージを表示する(&S)", u"Show &system messages");
    away_ = check("1043", u"操作がないとき状態を退席中にする(&A)", u"Show me &away when inactive");
    minutes_ = new QSpinBox(this);
    minutes_->setObjectName(QStringLiteral("1044"));
    // The box also clamps values set from code: a minutes field of 500 shows as 120, and OnOK then
    // stores 120.
    minutes_->setRange(0, 120);
    minutesLabels_[0] = new QLabel(UiText(u"待ち時間", u"After"), this);
    minutesLabels_[0]->setObjectName(QStringLiteral("1045"));
    minutesLabels_[1] = new QLabel(UiText(u"分", u"minutes"), this);
    minutesLabels_[1]->setObjectName(QStringLiteral("1046"));
    flash_ = check("1063", u"発言があったらウィンドウを点滅させる(&F)", u"&Flash the window on messages");
    hideKey_ = check("1064", u"緊急待避のホットキーを使う(&H)", u"Use the &hot key to hide");
    hotKey_ = new CHotKeyEdit(this);
    hotKey_->setObjectName(QStringLiteral("1065"));

    auto* log = new QGroupBox(UiText(u"ログ", u"Log"), this);
    auto* logLayout = new QGridLayout(log);
    logLayout->addWidget(saveLog_, 0, 0, 1, 3);
    auto* folderLabel = new QLabel(UiText(u"フォルダ(&D):", u"Fol&der:"), log);
    // A label takes no focus itself, so its Alt shortcut needs the buddy to reach the folder line.
    folderLabel->setBuddy(logFolder_);
    logLayout->addWidget(folderLabel, 1, 0);
    logLayout->addWidget(logFolder_, 1, 1);
    logLayout->addWidget(browse, 1, 2);
    auto* awayRow = new QHBoxLayout;
    awayRow->addWidget(minutesLabels_[0]);
    awayRow->addWidget(minutes_);
    awayRow->addWidget(minutesLabels_[1]);
    awayRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log);
    layout->addWidget(systemMessage_);
    layout->addWidget(away_);
    layout->addLayout(awayRow);
    layout->addWidget(flash_);
    layout->addWidget(hideKey_);
    layout->addWidget(hotKey_);
    layout->addStretch(1);

    connect(away_, &QCheckBox::clicked, this, &CGeneralPage::UpdateEnabling);
    connect(hideKey_, &QCheckBox::clicked, this, &CGeneralPage::UpdateEnabling);
    connect(browse, &QPushButton::clicked, this, &CGeneralPage::ChooseFolder);
}

void CGeneralPage::OnInitDialog() {
    saveLog_->setChecked(saveLog);
    logFolder_->setText(QString::fromStdU16String(logFolder));
    systemMessage_->setChecked(systemMessage);
    away_->setChecked(away);
    minutes_->setValue(minutes);
    flash_->setChecked(flash);
    hideKey_->setChecked(hideKey);
    // setChecked does not emit clicked, so the connections made in the constructor have not run
    // for the values just set. Without this call the dependent controls could stay enabled under
    // an unchecked box.
    UpdateEnabling();
    // The field holds the settings' modifier bits, so Control with Shift is 2 + 4 = 6.
    // EditModifiers converts them for the control, and BossModifiers converts them back in OnOK.
    hotKey_->SetHotKey(virtualKey, BossKeyMap::EditModifiers(modifiers));
}

bool CGeneralPage::OnOK() {
    // Checked before a field is written, so a refusal leaves all of them at their old values. With
    // the hide key off, an unmapped key does not block the page.
    if (hideKey_->isChecked() && hotKey_->IsUnmapped()) {
        QMessageBox::warning(
            this, UiText(u"カスタマイズ", u"Customize"),
            UiText(u"このキーは緊急待避のホットキーに使えません。文字、数字、ファンクションキーなどを選んでく"
                   u"ださい。",
                   u"This key cannot be the hot key. Choose a letter, a digit, a function key "
                   u"or another common key."));
        hotKey_->setFocus();
        return false;
    }
    saveLog = saveLog_->isChecked();
    logFolder = logFolder_->text().toStdU16String();
    systemMessage = systemMessage_->isChecked();
    away = away_->isChecked();
    minutes = minutes_->value();
    flash = flash_->isChecked();
    hideKey = hideKey_->isChecked();
    virtualKey = hotKey_->VirtualKey();
    modifiers = BossKeyMap::BossModifiers(hotKey_->Modifiers());
    return true;
}

void CGeneralPage::UpdateEnabling() {
    const bool awayOn = away_->isChecked();
    minutes_->setEnabled(awayOn);
    minutesLabels_[0]->setEnabled(awayOn);
    minutesLabels_[1]->setEnabled(awayOn);
    hotKey_->setEnabled(hideKey_->isChecked());
}

void CGeneralPage::ChooseFolder() {
    // The picker opens at the current log folder; the program's own folder is kept.
    char old[PATH_MAX];
    // The current directory belongs to the whole process, so it is remembered here and restored
    // after the picker closes, whether or not a folder was chosen. If it cannot be read, nothing
    // is restored.
    const bool haveOld = ::getcwd(old, sizeof old) != nullptr;
    const std::string start = ToSystemPath(logFolder_->text().toStdU16String());
    // An empty folder line leaves the current directory alone. A folder that cannot be entered is
    // ignored too, and the picker then opens from where the process already stands.
    if (!start.empty()) {
        (void)!::chdir(start.c_str());
    }
    CFolderDialog dialog(LoadResourceText(149));
    // With a result other than 1 the typed folder text stays as it is.
    if (dialog.DoModal() == 1) {
        logFolder_->setText(QString::fromStdU16String(dialog.GetPath()));
    }
    if (haveOld) {
        (void)!::chdir(old);
    }
}
