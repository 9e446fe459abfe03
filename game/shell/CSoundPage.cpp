// The settings sheet's page "音": the sound effects and the background music.
#include "game/shell/CSoundPage.h"

#include "game/shell/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char16_t kSoundFilter[] = u"Sound Files(*.wav;*.mid)\0*.wav;*.mid\0\0";

} // namespace

CSoundPage::CSoundPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("音"), parent) {
    soundBox_ = new QCheckBox(QStringLiteral("音を鳴らす(&S)"), this);
    soundBox_->setObjectName(QStringLiteral("1092"));
    musicEdit_ = new QLineEdit(this);
    musicEdit_->setObjectName(QStringLiteral("1025"));
    browseButton_ = new QPushButton(QStringLiteral("..."), this);
    browseButton_->setObjectName(QStringLiteral("1026"));
    browseButton_->setFixedWidth(32);
    musicLabel_ = MakeLabel(QStringLiteral("BGM(&B)"), musicEdit_, QStringLiteral("bgmLabel"));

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
    UpdateControls();
}

void CSoundPage::UpdateControls() {
    const bool on = soundBox_->isChecked();
    musicLabel_->setEnabled(on);
    musicEdit_->setEnabled(on);
    browseButton_->setEnabled(on);
}

void CSoundPage::OnBrowseMusic() {
    UpdateData(true);
    if (BrowseFile(kSoundFilter, u".\\bgm", u"wav", backgroundMusic)) {
        UpdateData(false);
    }
}

void CSoundPage::OnOK() {
    backgroundMusicWide = backgroundMusic.toStdU16String();
}
