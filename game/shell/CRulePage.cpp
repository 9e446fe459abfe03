// The settings sheet's page "ルール": player name, word list, input method, handicap and the
// match's scoring rule.
#include "game/shell/CRulePage.h"

#include "common/foundation/SystemPath.h"

#include "common/foundation/DiskDirectory.h"
#include "common/foundation/DiskOperator.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/HTTP.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/StringHelper.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CCPUPage.h"
#include "game/shell/CPointCustomDialog.h"
#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"
#include "game/shell/LookupAnswer.h"
#include "game/shell/ShellMessage.h"
#include "game/shell/SpinButton.h"
#include "input/InputMethodCustom.h"
#include "platform/LogWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {} // namespace

// Builds the page and routes each user action through Guarded to a handler. UpdateControls is the
// hub: it reads the edits into the members, sets what is enabled, refreshes the rule text from
// config and writes the members back to the controls. OnApply checks the input and then calls
// OnOK, which takes over the two values the sheet needs in another form. config and cpuPage may be
// null, and the handlers test them before use.
CRulePage::CRulePage(QWidget* parent)
    : ConfigPage(kTemplateId, QStringLiteral("ルール"), parent), programFolder(GetProgramFolder()) {
    nameEdit_ = Named<QLineEdit>("1001", this);

    wordCombo_ = Named<QComboBox>("1027", this);
    wordCombo_->setEditable(true);
    wordCombo_->setInsertPolicy(QComboBox::NoInsert);
    wordCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    wordCombo_->setMinimumContentsLength(24);
    browseButton_ = BrowseButton("1026", this);

    methodCombo_ = Named<QComboBox>("1046", this);
    methodSettingsButton_ = Named<QPushButton>("1077", this, QStringLiteral("設定(&C)"));

    handicapEdit_ = Named<QLineEdit>("1021", this);
    handicapEdit_->setFixedWidth(64);
    handicapSpin_ = Named<SpinButton>("1022", this, handicapEdit_, -9, 9);

    ruleEdit_ = Named<QPlainTextEdit>("1067", this);
    ruleEdit_->setReadOnly(true);
    ruleEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editRuleButton_ = Named<QPushButton>("1056", this, QStringLiteral("編集(&E)"));

    wordLabel_ = BuddyLabel(QStringLiteral("ワード(&W)"), wordCombo_, this, "1042");
    ruleLabel_ = BuddyLabel(QStringLiteral("詳細ルール(&D)"), ruleEdit_, this, "1111");

    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyLabel(QStringLiteral("プレイヤー名(&P)"), nameEdit_, this), 0, 0);
    grid->addWidget(nameEdit_, 0, 1, 1, 2);
    grid->addWidget(wordLabel_, 1, 0);
    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(wordCombo_, 1);
    wordRow->addWidget(browseButton_);
    grid->addLayout(wordRow, 1, 1, 1, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("入力方法(&I)"), methodCombo_, this, "1110"), 2, 0);
    grid->addWidget(methodCombo_, 2, 1, 1, 2);
    grid->addWidget(methodSettingsButton_, 2, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("ハンデ(&H)"), handicapEdit_, this, "1043"), 3, 0);
    auto* handicapRow = new QHBoxLayout;
    handicapRow->setSpacing(0);
    handicapRow->addWidget(handicapEdit_);
    handicapRow->addWidget(handicapSpin_);
    handicapRow->addStretch();
    grid->addLayout(handicapRow, 3, 1, 1, 3);
    grid->addWidget(ruleLabel_, 4, 0, Qt::AlignTop);
    grid->addWidget(ruleEdit_, 4, 1, 2, 3);
    grid->addWidget(editRuleButton_, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);

    connect(wordCombo_, &QComboBox::activated, this,
            [this](int index) { Guarded([&] { OnWordSelected(index); }); });
    connect(methodCombo_, &QComboBox::activated, this,
            [this](int index) { Guarded([&] { OnMethodSelected(index); }); });
    connect(browseButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnBrowseWord(); }); });
    connect(methodSettingsButton_, &QPushButton::clicked, this,
            [this] { Guarded([&] { OnMethodSettings(); }); });
    connect(editRuleButton_, &QPushButton::clicked, this, [this] { Guarded([&] { OnEditRule(); }); });
}

// Adds up the cells one code unit at a time. "ABC" gives 3, "A b" gives 4 because the space counts
// 2, and six kana give 12, exactly kMaxNameWidth. A character outside the basic plane is two code
// units and so counts 4.
int CRulePage::PlayerNameWidth(const std::u16string& name) {
    int width = 0;
    for (const char16_t c : name) {
        const bool half = (c >= 0x21 && c <= 0x5A) || (c >= 0x61 && c <= 0xA0) || c == 0xA5;
        width += half ? 1 : 2;
    }
    return width;
}

void CRulePage::DoDataExchange(DataExchange& dx) {
    // This limit counts characters, not cells: twelve kana fit it but are 24 cells wide, which is
    // why OnApply measures the width as well.
    dx.Text(nameEdit_, playerName, kMaxNameChars);
    dx.ComboText(wordCombo_, wordList, kMaxWordChars);
    dx.Text(handicapEdit_, handicap, -9.0, 9.0);
    // Leaving this out when saving keeps the CR LF endings in ruleDescription, which the text in
    // the control no longer has.
    if (!dx.Saving()) {
        // Shown, never edited: the lines end with CR LF in the rule's description.
        ruleEdit_->setPlainText(
            QString::fromStdU16String(ReplaceAll(ruleDescription.toStdU16String(), u"\r\n", u"\n")));
    }
}

void CRulePage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    handicapSpin_->SetRange(-9, 9);
    FillMethodNames(methodCombo_);
    // The names must be filled in first, since count() bounds the id. An id outside the list gives
    // -1, which selects nothing.
    methodCombo_->setCurrentIndex(inputMethodId >= 0 && inputMethodId < methodCombo_->count() ? inputMethodId
                                                                                              : -1);
    FillWordList();
    // Filling the empty combo leaves its first item's text in the edit. wordList has to be put
    // back before UpdateControls, whose first step reads the edit into wordList.
    wordCombo_->setEditText(wordList);
    UpdateControls();
}

void CRulePage::FillWordList() {
    wordCombo_->clear();
    wordCombo_->addItem(QString::fromStdU16String(kOfficialWordServer));
    DiskDirectory listing;
    DiskOperator disk;
    // A failed listing is not an error for the user: the combo then offers just the official
    // server item, and a path can still be typed or browsed for.
    if (disk.GetTree(programFolder + u"word", listing, u"*.*") < 0) {
        return;
    }
    for (const auto& listed : listing.children) {
        // Only files inside a folder entry are taken; files at the top of the listing are passed
        // over. The item text is "word\" plus the file name, whatever the folder entry is called.
        // Lower-casing is for the comparison alone, so an extension TXT passes too.
        const auto* folder = dynamic_cast<const DiskDirectory*>(listed.get());
        if (folder == nullptr) {
            continue;
        }
        for (const auto& item : folder->children) {
            const FilePath path(item->GetName());
            if (item->kind == DiskItem::kFile && ToLower(path.GetExtension()) == u"txt") {
                wordCombo_->addItem(QString::fromStdU16String(u"word\\" + path.GetFileName()));
            }
        }
    }
}

void CRulePage::UpdateControls() {
    // Must come first: the UpdateData(false) at the end writes the members over every exchanged
    // control, and a name still being typed would fall back to its old value.
    UpdateData(true);
    // Changing the rule takes both hosting and no chosen replay, while the word controls and the
    // rule label depend on the replay alone. A guest therefore sees the label enabled over a
    // greyed rule text.
    const bool ruleEditable = hostFlag && !replayFlag;
    ruleEdit_->setEnabled(ruleEditable);
    editRuleButton_->setEnabled(ruleEditable);
    for (QWidget* control :
         std::initializer_list<QWidget*>{wordCombo_, browseButton_, wordLabel_, ruleLabel_}) {
        control->setEnabled(!replayFlag);
    }
    if (config != nullptr) {
        ruleDescription = QString::fromStdU16String(config->rule.GetDescription());
    }
    // The combo is asked directly, not inputMethodId, so the button follows a new selection even
    // before that member is updated.
    InputMethodCustom* custom =
        config != nullptr ? config->GetInputMethodCustom(methodCombo_->currentIndex()) : nullptr;
    methodSettingsButton_->setEnabled(custom != nullptr && custom->HasConfig());
    UpdateData(false);
}

// Picking any other item needs no work, as the combo has already put its text in the edit. The
// server item stays in the list, so the lookup can be repeated, and each one appends its answer as
// the last item.
void CRulePage::OnWordSelected(int index) {
    if (wordCombo_->itemText(index).toStdU16String() != kOfficialWordServer) {
        return;
    }
    wordCombo_->addItem(LookUpOfficialList());
    // activated is not emitted for a selection made by code, so this does not call the handler
    // again.
    wordCombo_->setCurrentIndex(wordCombo_->count() - 1);
}

QString CRulePage::LookUpOfficialList() {
    if (config == nullptr) {
        return QString::fromStdU16String(kLookupFailed);
    }
    HTTP& http = *config->GetHTTP();
    // Qt keeps override cursors on a stack, so this needs its matching restore. network_error is
    // caught below so that the restore is still reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::u16string address;
    // Two failures meet in an empty address: an answer with no http address in it, and a network
    // error. Both are logged, and the return line turns the empty address into kLookupFailed.
    try {
        http.Request(u"GET", config->wordLocationUrl);
        address = WebAddressInAnswer(http.GetResponseBody(), {u"http"});
        if (address.empty()) {
            LOG_LINE(kLogFailure, u"CRulePage: 公式ワードサーバの応答がアドレスではありません[" +
                                      config->wordLocationUrl + u"]");
        }
    } catch (const NetworkHelper::network_error& e) {
        LOG_LINE(kLogFailure, u"CRulePage: 公式ワードサーバの検索に失敗[" + std::u16string(e.what()) + u"]");
        NetworkHelper::Cleanup();
        address.clear();
    }
    QApplication::restoreOverrideCursor();
    return QString::fromStdU16String(address.empty() ? std::u16string(kLookupFailed) : address);
}

void CRulePage::OnMethodSelected(int index) {
    UpdateControls();
    // A nonzero sameMethod makes the CPU page take the same index at once, without waiting for OK.
    if (cpuPage != nullptr && cpuPage->sameMethod != 0) {
        cpuPage->SetMethod(index);
    }
    inputMethodId = index;
}

void CRulePage::OnBrowseWord() {
    BrowseFile(std::u16string(kWordFileFilter), u".\\word", u"txt", wordList);
}

void CRulePage::OnMethodSettings() {
    InputMethodCustom* custom =
        config != nullptr ? config->GetInputMethodCustom(methodCombo_->currentIndex()) : nullptr;
    // Repeats the test behind the button's enabled state, because the lookup gives a pointer that
    // must be checked before it is used.
    if (custom != nullptr && custom->HasConfig()) {
        custom->ShowConfigDialog();
    }
}

void CRulePage::OnEditRule() {
    if (config == nullptr) {
        return;
    }
    CPointCustomDialog dialog(this);
    // The dialog works on a copy, so leaving it with any result but 1 keeps the rule in config as
    // it was.
    dialog.rule = config->rule;
    if (dialog.DoModal() == 1) {
        config->rule = dialog.rule;
    }
    UpdateControls();
}

// The exchange has to succeed before the width is measured, since playerName holds the typed name
// only after it. Either refusal returns before OnOK, leaving inputMethodId and wordListWide
// unchanged.
bool CRulePage::OnApply() {
    if (!UpdateData(true)) {
        return false;
    }
    if (PlayerNameWidth(playerName.toStdU16String()) > kMaxNameWidth) {
        ShowShellMessage(this, kNameTooLong);
        nameEdit_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    OnOK();
    return true;
}

void CRulePage::OnOK() {
    // The method is not part of DoDataExchange, so it is read from the combo here; with nothing
    // selected the id becomes -1.
    inputMethodId = methodCombo_->currentIndex();
    wordListWide = wordList.toStdU16String();
}
