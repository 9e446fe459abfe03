// The settings sheet's page "プレイ記録": what is kept of finished games, the score file and
// the score upload.
#include "game/shell/CRecordPage.h"

#include "game/shell/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char16_t kScoreFilter[] = u"Score Files(*.qk)\0*.qk\0\0";

} // namespace

CRecordPage::CRecordPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("プレイ記録"), parent) {
    singleBox_ = new QCheckBox(QStringLiteral("シングルプレイの記録を保存する(&S)"), this);
    singleBox_->setObjectName(QStringLiteral("1095"));
    multiBox_ = new QCheckBox(QStringLiteral("マルチプレイの記録を保存する(&M)"), this);
    multiBox_->setObjectName(QStringLiteral("1094"));
    scoreEdit_ = new QLineEdit(this);
    scoreEdit_->setObjectName(QStringLiteral("1028"));
    scoreLabel_ = MakeLabel(QStringLiteral("スコアファイル(&F)"), scoreEdit_, QStringLiteral("1044"));
    browseButton_ = new QPushButton(QStringLiteral("..."), this);
    browseButton_->setObjectName(QStringLiteral("1029"));
    browseButton_->setFixedWidth(32);
    rankCountEdit_ = new QLineEdit(this);
    rankCountEdit_->setObjectName(QStringLiteral("1071"));
    rankCountEdit_->setFixedWidth(80);
    uploadButton_ = new QPushButton(QStringLiteral("スコアアップロード"), this);
    uploadButton_->setObjectName(QStringLiteral("1000"));
    uploadButton_->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(singleBox_, 0, 0, 1, 3);
    grid->addWidget(multiBox_, 1, 0, 1, 3);
    grid->addWidget(scoreLabel_, 2, 0);
    auto* scoreRow = new QHBoxLayout;
    scoreRow->addWidget(scoreEdit_, 1);
    scoreRow->addWidget(browseButton_);
    grid->addLayout(scoreRow, 2, 1, 1, 2);
    grid->addWidget(MakeLabel(QStringLiteral("保存する記録数(&N)"), rankCountEdit_), 3, 0);
    grid->addWidget(rankCountEdit_, 3, 1, Qt::AlignLeft);
    grid->addWidget(uploadButton_, 5, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseScore(); }); });
    connect(uploadButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnUpload(); }); });
}

void CRecordPage::SetUploadDialogRunner(UploadDialogRunner runner) {
    uploadDialog_ = std::move(runner);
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
        control->setEnabled(!replayFlag);
    }
}

void CRecordPage::OnBrowseScore() {
    UpdateData(true);
    if (BrowseFile(kScoreFilter, u".", u"qk", scoreFile)) {
        UpdateData(false);
    }
}

void CRecordPage::OnUpload() {
    UpdateData(true);
    if (uploadDialog_) {
        uploadDialog_(this, scoreFile.toStdU16String(), http);
    }
}

void CRecordPage::OnOK() {
    scoreFileWide = scoreFile.toStdU16String();
}
