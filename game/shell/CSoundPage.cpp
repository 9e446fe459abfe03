// The settings sheet's page "音": the sound effects and the background music.
#include "game/shell/CSoundPage.h"

#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds one settings page and keeps its controls in step with its members. DoDataExchange ties
// the path and the check state to them, while UpdateControls enables the music row from the check
// box alone. Clicks run through Guarded. OnOK copies the backgroundMusic member, not the edit, so
// the exchange into the members has to come before it.
constexpr char16_t kSoundFilter[] = u"Sound Files(*.wav;*.mid)\0*.wav;*.mid\0\0";

} // namespace

CSoundPage::CSoundPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("音"), parent) {
    soundBox_ = Named<QCheckBox>("1092", this, QStringLiteral("音を鳴らす(&S)"));
    musicEdit_ = Named<QLineEdit>("1025", this);
    browseButton_ = BrowseButton("1026", this);
    musicLabel_ = BuddyLabel(QStringLiteral("BGM(&B)"), musicEdit_, this, "bgmLabel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(soundBox_, 0, 0, 1, 3);
    grid->addWidget(musicLabel_, 1, 0);
    grid->addWidget(musicEdit_, 1, 1);
    grid->addWidget(browseButton_, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    connect(soundBox_, &QCheckBox::clicked, this, [this] { Guarded([&] { UpdateControls(); }); });
    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseMusic(); }); });
}

void CSoundPage::DoDataExchange(DataExchange& dx) {
    dx.Text(musicEdit_, backgroundMusic, kMaxPathChars);
    dx.Check(soundBox_, sound);
}

void CSoundPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    // UpdateControls reads the check box and not `sound`, so it follows the base class's set-up.
    UpdateControls();
}

void CSoundPage::UpdateControls() {
    // Switching sound off only disables the music row; the path stays in the edit and is still
    // exchanged.
    const bool on = soundBox_->isChecked();
    musicLabel_->setEnabled(on);
    musicEdit_->setEnabled(on);
    browseButton_->setEnabled(on);
}

void CSoundPage::OnBrowseMusic() {
    BrowseFile(kSoundFilter, u".\\bgm", u"wav", backgroundMusic);
}

void CSoundPage::OnOK() {
    backgroundMusicWide = backgroundMusic.toStdU16String();
}
