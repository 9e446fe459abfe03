// The "Sound" page of the Customize sheet: the alert sound and the alert keywords.
#include "lobby/SoundPage.h"

#include "common/foundation/ui/FileDialog.h"
#include "lobby/AddKeywordDialog.h"
#include "lobby/UiText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

#include <climits>
#include <iterator>

// Builds the page's controls and moves the settings between them and the page's public fields.
// OnInitDialog fills the controls from the fields, and OnOK writes them back; in between, edits
// touch only the controls, so the fields keep their old values until OnOK runs. Check box clicks,
// selection changes and Remove lead to UpdateEnabling, which derives what is usable from the two
// check boxes and the list's selection.
CSoundPage::CSoundPage(QWidget* parent) : CLobbyPage(UiText(u"音", u"Sound"), parent) {
    sound_ = new QCheckBox(UiText(u"発言があったら音を鳴らす(&S)", u"Play a &sound on messages"), this);
    sound_->setObjectName(QStringLiteral("1007"));
    soundFile_ = new QLineEdit(this);
    soundFile_->setObjectName(QStringLiteral("1008"));
    soundFile_->setMaxLength(kMaxFileLength);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setObjectName(QStringLiteral("1009"));
    // Inside a QDialog a push button is auto-default, so Enter could press it; switched off here
    // and for Add and Remove, Enter stays with the dialog's own default button.
    browse_->setAutoDefault(false);
    keywordsOnly_ =
        new QCheckBox(UiText(u"キーワードを含む発言のときだけ鳴らす(&K)", u"Only for &keywords"), this);
    keywordsOnly_->setObjectName(QStringLiteral("1021"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1022"));
    list_->setSortingEnabled(true);
    add_ = new QPushButton(UiText(u"追加(&A)...", u"&Add..."), this);
    add_->setObjectName(QStringLiteral("1024"));
    add_->setAutoDefault(false);
    remove_ = new QPushButton(UiText(u"削除(&R)", u"&Remove"), this);
    remove_->setObjectName(QStringLiteral("1025"));
    remove_->setAutoDefault(false);

    auto* file = new QHBoxLayout;
    auto* fileLabel = new QLabel(UiText(u"音のファイル(&F):", u"Sound &file:"), this);
    // The buddy makes the label's mnemonic F move the focus into the edit box.
    fileLabel->setBuddy(soundFile_);
    file->addWidget(fileLabel);
    file->addWidget(soundFile_, 1);
    file->addWidget(browse_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(list_, 1);
    keywordRow->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sound_);
    layout->addLayout(file);
    layout->addWidget(keywordsOnly_);
    layout->addLayout(keywordRow, 1);

    // clicked fires for the user's clicks but not for setChecked, so code that sets a check box
    // must call UpdateEnabling itself, as OnInitDialog does.
    connect(sound_, &QCheckBox::clicked, this, &CSoundPage::UpdateEnabling);
    connect(keywordsOnly_, &QCheckBox::clicked, this, &CSoundPage::UpdateEnabling);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CSoundPage::UpdateEnabling);
    connect(browse_, &QPushButton::clicked, this, &CSoundPage::ChooseFile);
    connect(add_, &QPushButton::clicked, this, &CSoundPage::AddKeyword);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Deleting an item also takes it out of its list widget; with no current item the delete
        // does nothing.
        delete list_->currentItem();
        UpdateEnabling();
    });
}

void CSoundPage::OnInitDialog() {
    sound_->setChecked(sound);
    soundFile_->setText(QString::fromStdU16String(soundFile));
    keywordsOnly_->setChecked(keywordsOnly);
    // Emptied first, so that a second call does not list the keywords twice.
    list_->clear();
    for (const std::u16string& keyword : keywords) {
        list_->addItem(QString::fromStdU16String(keyword));
    }
    UpdateEnabling();
}

bool CSoundPage::OnOK() {
    sound = sound_->isChecked();
    soundFile = soundFile_->text().toStdU16String();
    keywordsOnly = keywordsOnly_->isChecked();
    keywords.clear();
    // Controls are read whether enabled or not, so the keywords and file name are kept while the
    // sound is off.
    for (int row = 0; row < list_->count(); ++row) {
        keywords.push_back(list_->item(row)->text().toStdU16String());
    }
    return true;
}

void CSoundPage::UpdateEnabling() {
    const bool on = sound_->isChecked();
    // With the sound off and keywords-only still ticked this is false: the list greys out, yet the
    // tick stays and counts again once the sound is back on.
    const bool keywordsOn = on && keywordsOnly_->isChecked();
    soundFile_->setEnabled(on);
    browse_->setEnabled(on);
    keywordsOnly_->setEnabled(on);
    add_->setEnabled(keywordsOn);
    list_->setEnabled(keywordsOn);
    // An item can be current without being selected, so both are checked.
    remove_->setEnabled(keywordsOn && list_->currentItem() != nullptr && list_->currentItem()->isSelected());
}

void CSoundPage::ChooseFile() {
    char old[PATH_MAX];
    // The working directory is noted here and set again after the dialog, so relative paths
    // elsewhere keep their meaning even if browsing moves it.
    const bool haveOld = ::getcwd(old, sizeof old) != nullptr;
    // The literal's own length, NULs included: a counted length read past its end.
    static constexpr char16_t kFilter[] = u"Sound Files(*.wav)\0*.wav\0\0";
    // The array has 27 units including the literal's own final NUL; one less passes 26, which
    // keeps the NULs between and after the two filter parts.
    FileDialog dialog(this, std::u16string(kFilter, std::size(kFilter) - 1), u"wav", u".", true);
    if (dialog.DoModal() == 1) {
        soundFile_->setText(QString::fromStdU16String(dialog.GetPathName()));
    }
    if (haveOld) {
        (void)!::chdir(old);
    }
}

void CSoundPage::AddKeyword() {
    CAddKeywordDialog dialog(this);
    // Cancelling or an empty keyword leaves the list unchanged; otherwise the list sorts the new
    // entry into place.
    if (dialog.DoModal() == 1 && !dialog.keyword.empty()) {
        list_->addItem(QString::fromStdU16String(dialog.keyword));
    }
}
