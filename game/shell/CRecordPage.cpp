// The settings sheet's page "プレイ記録": what is kept of finished games, the score file and
// the score upload.
#include "game/shell/CRecordPage.h"

#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds the page and moves its values between controls and public members through DoDataExchange,
// which serves both directions. Clicks go through Guarded to handlers that work on those members.
// OnOK converts scoreFile as it stands, so the edits must have been exchanged before it runs. The
// filter below lists a description and its pattern, each ended by a NUL, with one more NUL to
// close the list.
constexpr char16_t kScoreFilter[] = u"Score Files(*.qk)\0*.qk\0\0";

} // namespace

CRecordPage::CRecordPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("プレイ記録"), parent) {
    singleBox_ = Named<QCheckBox>("1095", this, QStringLiteral("シングルプレイの記録を保存する(&S)"));
    multiBox_ = Named<QCheckBox>("1094", this, QStringLiteral("マルチプレイの記録を保存する(&M)"));
    scoreEdit_ = Named<QLineEdit>("1028", this);
    scoreLabel_ = BuddyLabel(QStringLiteral("スコアファイル(&F)"), scoreEdit_, this, "1044");
    browseButton_ = BrowseButton("1029", this);
    rankCountEdit_ = Named<QLineEdit>("1071", this);
    rankCountEdit_->setFixedWidth(80);
    uploadButton_ = Named<QPushButton>("1000", this, QStringLiteral("スコアアップロード"));
    uploadButton_->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(singleBox_, 0, 0, 1, 3);
    grid->addWidget(multiBox_, 1, 0, 1, 3);
    grid->addWidget(scoreLabel_, 2, 0);
    auto* scoreRow = new QHBoxLayout;
    scoreRow->addWidget(scoreEdit_, 1);
    scoreRow->addWidget(browseButton_);
    grid->addLayout(scoreRow, 2, 1, 1, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("保存する記録数(&N)"), rankCountEdit_, this), 3, 0);
    grid->addWidget(rankCountEdit_, 3, 1, Qt::AlignLeft);
    grid->addWidget(uploadButton_, 5, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // The empty row 4 takes the spare height, which keeps the upload button in row 5 at the
    // bottom.
    grid->setRowStretch(4, 1);

    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseScore(); }); });
    connect(uploadButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnUpload(); }); });
}

void CRecordPage::SetUploadDialogRunner(UploadDialogRunner runner) {
    uploadDialog_ = std::move(runner);
    // An empty std::function converts to false, so passing one turns the button off again.
    uploadButton_->setEnabled(static_cast<bool>(uploadDialog_));
}

void CRecordPage::DoDataExchange(DataExchange& dx) {
    dx.Check(singleBox_, recordSingle);
    dx.Check(multiBox_, recordMulti);
    dx.Text(scoreEdit_, scoreFile);
    dx.Text(rankCountEdit_, rankCount, kMinRankCount, kMaxRankCount);
}

void CRecordPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    for (QWidget* control :
         std::initializer_list<QWidget*>{singleBox_, multiBox_, scoreLabel_, scoreEdit_, browseButton_}) {
        // replayFlag is read only here, so it must be set before the page is initialised.
        control->setEnabled(!replayFlag);
    }
}

void CRecordPage::OnBrowseScore() {
    BrowseFile(kScoreFilter, u".", u"qk", scoreFile);
}

void CRecordPage::OnUpload() {
    // Brings the edits into the members first, so the dialog gets the path now typed and not the
    // one from the last exchange.
    UpdateData(true);
    if (uploadDialog_) {
        uploadDialog_(this, scoreFile.toStdU16String(), http);
    }
}

void CRecordPage::OnOK() {
    scoreFileWide = scoreFile.toStdU16String();
}
