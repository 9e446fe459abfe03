// The settings sheet's page "画面": window or full screen, the frame rate line, the keyboard
// chart and the background.
#include "game/shell/CScreenPage.h"

#include "game/shell/ColorButton.h"
#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lays out the display options and exchanges them with the public members. Clicks on either radio
// group or the frame rate box run UpdateControls, which reads the checked buttons directly and
// greys out what the choice rules out. The colour is the exception to the exchange: OnChooseColor
// stores it at once, and the exchange only shows it. OnOK converts backgroundImage from the
// member, so the edit has to be exchanged before it.
constexpr char16_t kImageFilter[] = u"Image Files(*.bmp;*.png)\0*.bmp;*.png\0\0";

} // namespace

CScreenPage::CScreenPage(QWidget* parent) : ConfigPage(kTemplateId, QStringLiteral("画面"), parent) {
    auto* modeBox = new QGroupBox(QStringLiteral("画面モード"), this);
    auto* modeRow = new QHBoxLayout(modeBox);
    // The ids given to the buttons are the values of the member: 0 for 1004 and 1 for 1005 match
    // screenMode, and the background group below pairs with backgroundKind in the same way.
    modeGroup_ = new QButtonGroup(this);
    modeRow->addWidget(NamedRadio("1004", QStringLiteral("フルスクリーン(&F)"), modeGroup_, 0, modeBox));
    modeRow->addWidget(NamedRadio("1005", QStringLiteral("ウィンドウ(&W)"), modeGroup_, 1, modeBox));
    modeRow->addStretch();

    fpsBox_ = Named<QCheckBox>("1007", this, QStringLiteral("FPS を表示する（&P）"));
    keyArrayBox_ = Named<QCheckBox>("1052", this, QStringLiteral("キー配列を表示する(K)"));

    auto* backgroundBox = new QGroupBox(QStringLiteral("背景"), this);
    backgroundGroup_ = new QButtonGroup(this);
    colorButton_ = Named<ColorButton>("1032", backgroundBox, QStringLiteral("背景色"));
    colorButton_->setFixedSize(64, 22);
    imageEdit_ = Named<QLineEdit>("1016", backgroundBox);
    browseButton_ = BrowseButton("1024", backgroundBox);
    scrollBox_ = Named<QCheckBox>("1123", backgroundBox, QStringLiteral("スクロール"));
    auto* backgroundGrid = new QGridLayout(backgroundBox);
    backgroundGrid->addWidget(
        NamedRadio("1030", QStringLiteral("背景色(&C)"), backgroundGroup_, 0, backgroundBox), 0, 0);
    backgroundGrid->addWidget(colorButton_, 0, 1, Qt::AlignLeft);
    backgroundGrid->addWidget(
        NamedRadio("1031", QStringLiteral("背景画像(&I)"), backgroundGroup_, 1, backgroundBox), 1, 0);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(imageEdit_, 1);
    imageRow->addWidget(browseButton_);
    backgroundGrid->addLayout(imageRow, 1, 1);
    backgroundGrid->addWidget(scrollBox_, 2, 1);
    backgroundGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(fpsBox_);
    layout->addWidget(keyArrayBox_);
    layout->addWidget(backgroundBox);
    layout->addStretch();

    // idClicked answers the user's clicks and not a button checked by code, so OnInitDialog has to
    // call UpdateControls itself.
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this] { Guarded([&] { UpdateControls(); }); });
    connect(backgroundGroup_, &QButtonGroup::idClicked, this, [this] { Guarded([&] { UpdateControls(); }); });
    connect(fpsBox_, &QCheckBox::clicked, this, [this] { Guarded([&] { UpdateControls(); }); });
    connect(colorButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnChooseColor(); }); });
    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseImage(); }); });
}

void CScreenPage::DoDataExchange(DataExchange& dx) {
    dx.Radio(modeGroup_, screenMode);
    dx.Check(fpsBox_, displayFPS);
    dx.Check(keyArrayBox_, keyArray);
    dx.Radio(backgroundGroup_, backgroundKind);
    dx.Text(imageEdit_, backgroundImage, kMaxPathChars);
    dx.Check(scrollBox_, scroll);
    // Nothing is read back from the swatch on saving, because backgroundColor already holds the
    // latest choice.
    if (!dx.Saving()) {
        colorButton_->SetColor(backgroundColor);
    }
}

void CScreenPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    UpdateControls();
}

// With the picture button checked, checkedId is 1: path, browse button and scroll box are on and
// the swatch is off; with 0 it is the reverse. The keyboard chart needs window mode and no chosen
// replay. No exchange happens here, so text still being typed stays untouched.
void CScreenPage::UpdateControls() {
    const bool picture = backgroundGroup_->checkedId() == 1;
    colorButton_->setEnabled(!picture);
    imageEdit_->setEnabled(picture);
    browseButton_->setEnabled(picture);
    scrollBox_->setEnabled(picture);
    keyArrayBox_->setEnabled(modeGroup_->checkedId() == 1 && !replayFlag);
}

void CScreenPage::OnChooseColor() {
    const QColor chosen = QColorDialog::getColor(ColorButton::ToQColor(backgroundColor), this);
    // A cancelled colour dialog returns an invalid QColor, and the old colour is then kept.
    if (chosen.isValid()) {
        backgroundColor = ColorButton::FromQColor(chosen);
        // Updates the swatch alone; a full UpdateData(false) would also write older member values
        // over edits not yet exchanged.
        colorButton_->SetColor(backgroundColor);
    }
}

void CScreenPage::OnBrowseImage() {
    BrowseFile(kImageFilter, u".\\image", u"bmp", backgroundImage);
}

void CScreenPage::OnOK() {
    backgroundImageWide = backgroundImage.toStdU16String();
}
