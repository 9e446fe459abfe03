// The score upload dialog "スコアアップロード": sends the best local score for an official word list
// and an input method to the web ranking with the user's ranking account, and opens the ranking
// page.
#include "game/shell/CUploadDialog.h"

#include "common/foundation/Crypt.h"
#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/ui/FileDialog.h"
#include "common/version/GameFixedValues.h"
#include "common/wordstore/WordProducerFile.h"
#include "game/core/PellumConfig.h"
#include "game/core/Ranking.h"
#include "game/shell/DialogControls.h"
#include "game/shell/LookupAnswer.h"
#include "game/shell/UploadForm.h"
#include "input/InputMethodManager.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Collects an account and a score, sends them as a form to an address that it first asks a lookup
// URL for, and shows the answer. Members mirror the controls: UpdateData copies either way, and
// the actions read the controls into the members before using them. DoModal loads the settings
// into the members, then the controls; reject takes the reverse path on closing. An upload runs
// from the password check through LookUpAddress and GatherScoreData to the POST. Both requests go
// through the one client that Client picks, and exceptions an action does not handle itself end in
// Guarded.
QLineEdit* Edit(const char* id, QWidget* parent, int maxLength, bool secret = false) {
    auto* edit = Named<QLineEdit>(id, parent);
    // The limit also cuts text set by code: a stored handle of 20 characters shows its first 15,
    // and the next UpdateData(true) takes the short form into the member.
    edit->setMaxLength(maxLength);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent, const char* id = nullptr) {
    auto* label = new QLabel(text, parent);
    // The buddy gets the focus when the label's mnemonic is pressed, such as Alt+W for "(&W)".
    // Only the labels that UpdateControls changes with the mode are given an object name.
    label->setBuddy(buddy);
    if (id != nullptr) {
        label->setObjectName(QString::fromLatin1(id));
    }
    return label;
}

// The password as the settings keep it for the run: its Shift-JIS bytes scrambled with the score
// file's seed, as lower-case hex.
std::string Scramble(const std::string& bytes) {
    std::istringstream input(bytes);
    std::ostringstream output;
    // PasswordToKept and PasswordFromKept both come through this one Encode call, so keeping a
    // password depends on a second pass with the same seed giving the first bytes back. A change
    // to the seed or to Encode has to hold for both directions.
    Crypt(GameFixedValues::kScoreFileSeed).Encode(input, output);
    return output.str();
}

std::u16string PasswordToKept(const QString& password) {
    std::string bytes;
    try {
        bytes = Scramble(ToNarrow(password.toStdU16String(), true));
    } catch (const myexception&) {
        return {}; // a character Shift-JIS lacks: nothing can be kept
    }
    // The scrambled bytes may hold any value, zero included, so they are kept as hex text, two
    // digits a byte: an 8-byte password becomes 16 characters.
    return BytesToHex(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()));
}

QString PasswordFromKept(const std::u16string& kept) {
    const std::vector<unsigned char> bytes = HexToBytes(kept);
    try {
        return QString::fromStdU16String(ToWide(Scramble(std::string(bytes.begin(), bytes.end())), true));
    } catch (const myexception&) {
        // Kept text that does not turn back into characters gives an empty password, which leaves
        // the upload button disabled until one is typed.
        return {};
    }
}

} // namespace

// Only builds the controls and their connections; the settings are not read and no mode button is
// checked until DoModal. Widgets are held by plain pointers because their Qt parents delete them.
CUploadDialog::CUploadDialog(QWidget* parent, PellumConfig* config)
    : QDialog(parent), wordFile(QString::fromStdU16String(kDefaultWordFile)),
      config_(config != nullptr ? config : PellumConfig::GetInstance()) {
    setObjectName(QStringLiteral("101"));
    setWindowTitle(QStringLiteral("スコアアップロード"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    wordEdit_ = Edit("1027", this, 255);
    auto* browse = Named<QPushButton>("1026", this, QStringLiteral("..."));
    browse->setFixedWidth(32);
    // Inside a dialog, push buttons are auto-default and could take the Enter key. Switching that
    // off here and for the ranking and close buttons leaves Enter to the upload button.
    browse->setAutoDefault(false);
    methodCombo_ = Named<QComboBox>("1046", this);
    top->addWidget(Label(QStringLiteral("ワードファイル(&W)"), wordEdit_, this), 0, 0);
    top->addWidget(wordEdit_, 0, 1);
    top->addWidget(browse, 0, 2);
    top->addWidget(Label(QStringLiteral("入力方法(&I)"), methodCombo_, this), 1, 0);
    top->addWidget(methodCombo_, 1, 1, 1, 2);
    layout->addLayout(top);

    auto* data = new QGroupBox(QStringLiteral("アップロードするデータ"), this);
    auto* grid = new QGridLayout(data);
    handleEdit_ = Edit("1001", data, 15);
    passwordEdit_ = Edit("1002", data, 12, true);
    password2Edit_ = Edit("1006", data, 12, true);
    password3Edit_ = Edit("1011", data, 12, true);
    commentEdit_ = Edit("1012", data, 60);
    urlEdit_ = Edit("1013", data, 255);
    passwordLabel_ = Label(QStringLiteral("パスワード(&P)"), passwordEdit_, data, "1008");
    password2Label_ = Label(QStringLiteral("確認(&C)"), password2Edit_, data, "1009");
    password3Label_ = Label(QStringLiteral("確認(&D)"), password3Edit_, data, "1010");
    grid->addWidget(Label(QStringLiteral("ハンドル(&H)"), handleEdit_, data), 0, 0);
    grid->addWidget(handleEdit_, 0, 1);
    grid->addWidget(passwordLabel_, 1, 0);
    grid->addWidget(passwordEdit_, 1, 1);
    grid->addWidget(password2Label_, 2, 0);
    grid->addWidget(password2Edit_, 2, 1);
    grid->addWidget(password3Label_, 3, 0);
    grid->addWidget(password3Edit_, 3, 1);
    grid->addWidget(Label(QStringLiteral("コメント(&M)"), commentEdit_, data), 4, 0);
    grid->addWidget(commentEdit_, 4, 1);
    grid->addWidget(Label(QStringLiteral("URL・メールアドレス(&U)"), urlEdit_, data), 5, 0);
    grid->addWidget(urlEdit_, 5, 1);
    layout->addWidget(data);

    auto* modes = new QGroupBox(QStringLiteral("モード"), this);
    auto* modeRow = new QHBoxLayout(modes);
    modeGroup_ = new QButtonGroup(this);
    const struct {
        const char* id;
        const char* text;
        int mode;
    } modeButtons[] = {
        {"1003", "新規(&N)", UploadForm::kNew},
        {"1004", "更新(&U)", UploadForm::kUpdate},
        {"1007", "パスワードの変更(&E)", UploadForm::kChange},
    };
    for (const auto& button : modeButtons) {
        auto* radio = Named<QRadioButton>(button.id, modes, QString::fromUtf8(button.text));
        // The button's id in the group is the mode value itself, so checkedId and button(mode)
        // convert between the two without a table.
        modeGroup_->addButton(radio, button.mode);
        modeRow->addWidget(radio);
    }
    layout->addWidget(modes);

    auto* buttons = new QHBoxLayout;
    uploadButton_ = Named<QPushButton>("1000", this, QStringLiteral("アップロード(&G)"));
    uploadButton_->setDefault(true);
    auto* ranking = Named<QPushButton>("1005", this, QStringLiteral("ランキング表示(&V)"));
    ranking->setAutoDefault(false);
    auto* close = Named<QPushButton>("2", this, QStringLiteral("閉じる"));
    close->setAutoDefault(false);
    buttons->addWidget(uploadButton_);
    buttons->addWidget(ranking);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Only these four edits decide whether the upload button is enabled. The word file, method,
    // comment and address have no connection, so their members may be stale until the next
    // UpdateData(true).
    for (QLineEdit* edit : {handleEdit_, passwordEdit_, password2Edit_, password3Edit_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // setText emits textChanged too. Without this test, filling the first edit from the
            // members would run UpdateControls, which reads the edits not filled yet and
            // overwrites their members with the old text.
            if (!exchanging_) {
                UpdateControls();
            }
        });
    }
    // idClicked comes from a user's click and not from setChecked, so UpdateData(false) does not
    // set it off and no exchanging_ test is needed.
    connect(modeGroup_, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    connect(uploadButton_, &QPushButton::clicked, this, [this] { Guarded(&CUploadDialog::OnUpload); });
    connect(ranking, &QPushButton::clicked, this, [this] { Guarded(&CUploadDialog::OnShowRanking); });
    connect(browse, &QPushButton::clicked, this, [this] { Guarded(&CUploadDialog::OnBrowseWordFile); });
    connect(close, &QPushButton::clicked, this, &CUploadDialog::reject);
}

CUploadDialog::~CUploadDialog() = default;

// The order matters. UpdateControls starts by reading the controls into the members, so the loaded
// values must already be in the controls, or empty edits would wipe them. The combo box must be
// filled before UpdateData(false) can select the stored method in it.
int CUploadDialog::DoModal() {
    LoadSettings();
    // The methods in the manager's order, which is their id order: the selection index is the id.
    methodCombo_->clear();
    InputMethodManager* methods = InputMethodManager::GetInstance();
    for (std::size_t i = 0; i < methods->GetCount(); ++i) {
        methodCombo_->addItem(QString::fromStdU16String(methods->GetFactory(i)->Create()->GetName()));
    }
    UpdateData(false);
    UpdateControls();
    exec();
    return 2;
}

void CUploadDialog::RunModal(QWidget* owner, const std::u16string& scoreFile, HTTP* http) {
    CUploadDialog dialog(owner);
    dialog.SetScoreFile(scoreFile);
    dialog.SetHTTP(http);
    dialog.DoModal();
}

void CUploadDialog::reject() {
    // Reads the controls first, since a comment, address or method changed last may not have
    // reached its member yet. The close button and Esc both arrive here, so there is no way of
    // closing that discards the account edits.
    UpdateData(true);
    StoreSettings();
    QDialog::reject();
}

// The word file and the two confirmation edits are not part of the settings. In a new dialog, mode
// new or change therefore starts with the upload button disabled, even when handle and password
// were kept.
void CUploadDialog::LoadSettings() {
    handle = QString::fromStdU16String(config_->uploaderId);
    // A stored value naming no mode or method means the first.
    mode = config_->uploaderKind >= UploadForm::kNew && config_->uploaderKind <= UploadForm::kChange
               ? config_->uploaderKind
               : UploadForm::kNew;
    comment = QString::fromStdU16String(config_->uploaderComment);
    url = QString::fromStdU16String(config_->uploaderUrl);
    inputMethod =
        InputMethodManager::IsValidId(config_->uploaderInputMethod) ? config_->uploaderInputMethod : 0;
    password = PasswordFromKept(config_->uploaderPassword);
}

void CUploadDialog::StoreSettings() {
    config_->uploaderId = handle.toStdU16String();
    config_->uploaderKind = mode;
    config_->uploaderComment = comment.toStdU16String();
    config_->uploaderUrl = url.toStdU16String();
    config_->uploaderInputMethod = inputMethod;
    // A password with a character that Shift-JIS lacks is stored as empty text, replacing the one
    // kept before.
    config_->uploaderPassword = PasswordToKept(password);
}

void CUploadDialog::UpdateData(bool save) {
    // Set for the whole copy, in either direction, so that the textChanged handlers stay quiet
    // until controls and members agree again.
    exchanging_ = true;
    if (save) {
        wordFile = wordEdit_->text();
        inputMethod = methodCombo_->currentIndex();
        handle = handleEdit_->text();
        password = passwordEdit_->text();
        password2 = password2Edit_->text();
        password3 = password3Edit_->text();
        comment = commentEdit_->text();
        url = urlEdit_->text();
        // checkedId is -1 while no button is checked, which is the state before the first
        // UpdateData(false).
        mode = modeGroup_->checkedId();
    } else {
        // An edit is set only when its text differs: setting it moves the caret to the end and
        // forgets the edit's undo steps, which would disturb typing (every keystroke updates).
        const auto set = [](QLineEdit* edit, const QString& text) {
            if (edit->text() != text) {
                edit->setText(text);
            }
        };
        set(wordEdit_, wordFile);
        methodCombo_->setCurrentIndex(inputMethod);
        set(handleEdit_, handle);
        set(passwordEdit_, password);
        set(password2Edit_, password2);
        set(password3Edit_, password3);
        set(commentEdit_, comment);
        set(urlEdit_, url);
        // A mode without a button gives null here, and the checked button then stays as it is.
        if (QAbstractButton* button = modeGroup_->button(mode)) {
            button->setChecked(true);
        }
    }
    exchanging_ = false;
}

// Runs on each keystroke in the account edits and on each mode click. It works on freshly read
// members, so the closing UpdateData(false) finds equal texts and leaves caret and undo steps
// alone.
void CUploadDialog::UpdateControls() {
    UpdateData(true);
    // Handle and password are needed in each mode; new adds the second edit, change the second and
    // third. With handle, password and password2 filled, new and update are ready, but change
    // still waits for password3. Whether the passwords match is tested only in OnUpload.
    bool ready = !handle.isEmpty() && !password.isEmpty();
    if (mode == UploadForm::kNew) {
        ready = ready && !password2.isEmpty();
    } else if (mode == UploadForm::kChange) {
        ready = ready && !password2.isEmpty() && !password3.isEmpty();
    }
    uploadButton_->setEnabled(ready);
    passwordLabel_->setText(QStringLiteral("パスワード"));
    // The second edit has two roles: it repeats the password in mode new and holds the new
    // password in mode change, where the third edit repeats it.
    password2Label_->setText(mode == UploadForm::kChange ? QStringLiteral("変更後のパスワード")
                                                         : QStringLiteral("確認"));
    // Hiding an edit keeps its text, so going from new to update and back shows the confirmation
    // again.
    password2Edit_->setVisible(mode != UploadForm::kUpdate);
    password2Label_->setVisible(mode != UploadForm::kUpdate);
    password3Edit_->setVisible(mode == UploadForm::kChange);
    password3Label_->setVisible(mode == UploadForm::kChange);
    UpdateData(false);
}

void CUploadDialog::Guarded(void (CUploadDialog::*action)()) {
    // The text is copied out of the exception so that both handlers share the log line and the
    // message box, which open after the exception object is gone.
    std::u16string failure;
    try {
        (this->*action)();
        return;
    } catch (const myexception& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = FromUtf8(e.what());
    }
    LOG_LINE(kLogFailure, u"CUploadDialog: " + failure);
    ShowMessage(failure);
}

HTTP& CUploadDialog::Client() {
    return http_ != nullptr ? *http_ : *config_->GetHTTP();
}

// Callers have three outcomes to tell apart: true with an address, true with an empty one when the
// answer held no address, and false after a network failure whose message has already been shown.
bool CUploadDialog::LookUpAddress(std::u16string& address) {
    address.clear();
    HTTP& http = Client();
    try {
        http.Request(u"GET", config_->rankingLocationUrl);
    } catch (const NetworkHelper::network_error& e) {
        LOG_LINE(kLogFailure,
                 u"CUploadDialog: ランキングサーバの検索に失敗[" + std::u16string(e.what()) + u"]");
        NetworkHelper::Cleanup();
        ShowMessage(e.what());
        return false;
    }
    address = WebAddressInAnswer(http.GetResponseBody(), {u"http", u"https"});
    if (address.empty()) {
        LOG_LINE(kLogFailure, u"CUploadDialog: ランキングサーバの応答がアドレスではありません[" +
                                  config_->rankingLocationUrl + u"]");
    }
    return true;
}

// Each check that fails shows its own message and returns an empty string, which OnUpload takes as
// "no score".
std::string CUploadDialog::GatherScoreData() {
    WordProducerFile words;
    words.SetPath(wordFile.toStdU16String());
    try {
        words.Load();
    } catch (const myexception& e) {
        ShowMessage(e.what());
        return {};
    }
    // The checksum does two jobs: it decides whether the list is official, and together with the
    // input method it picks the entry in the score file.
    const int crc = words.GetCRC();
    if (!GameFixedValues::IsOfficialWordListCrc(crc)) {
        ShowMessage(kNotOfficial);
        return {};
    }
    const std::string path = ToSystemPath(scoreFile_);
    std::error_code error;
    std::ifstream file;
    // The error_code overload reports a bad path without throwing. Testing for a regular file
    // first matters because some platforms let a stream open a directory. Whatever the reason, the
    // stream stays closed and the one is_open test below covers it.
    if (std::filesystem::is_regular_file(path, error)) {
        // Binary mode keeps the bytes as stored, with no line-end translation before Ranking reads
        // them.
        file.open(path, std::ios::binary);
    }
    if (!file.is_open()) {
        ShowMessage(kScoreFileUnreadable);
        return {};
    }
    Ranking ranking;
    try {
        ranking.Read(file);
    } catch (const myexception& e) {
        ShowMessage(e.what());
        return {};
    }
    const RankingEntry* entry = UploadForm::FindEntry(ranking, crc, inputMethod);
    if (entry == nullptr) {
        // A password change needs no score, so a missing entry is no error there and passes
        // silently.
        if (mode != UploadForm::kChange) {
            ShowMessage(kNoData);
        }
        return {};
    }
    // The entry is looked up in the local `ranking`, so its fields are turned into a string before
    // that object goes out of scope.
    return UploadForm::ScoreData(*entry);
}

void CUploadDialog::OnUpload() {
    UpdateData(true);
    // Compares before anything is sent. New wants password and password2 equal, so "abc" and "abd"
    // stop here; change compares password2 with password3 and leaves the current password out;
    // update has nothing to compare.
    if ((mode == UploadForm::kNew && password != password2) ||
        (mode == UploadForm::kChange && password2 != password3)) {
        ShowMessage(kPasswordMismatch);
        return;
    }
    std::u16string address;
    LookUpAddress(address); // a failed lookup leaves the address empty, whose POST fails in turn
    HTTP& http = Client();
    try {
        const std::string scoreData = GatherScoreData();
        // Without a score the upload ends quietly, as GatherScoreData has given the reason. A
        // password change goes on and sends its form with empty score data.
        if (scoreData.empty() && mode != UploadForm::kChange) {
            return;
        }
        UploadForm form;
        form.handle = handle.toStdU16String();
        form.password = password.toStdU16String();
        form.password2 = password2.toStdU16String();
        form.password3 = password3.toStdU16String();
        form.comment = comment.toStdU16String();
        form.url = url.toStdU16String();
        form.mode = mode;
        NetworkHelper::GetHostAddresses(NetworkHelper::GetHostName(), form.hosts);
        // Body is built last, once all the fields and the host addresses are in the form.
        http.requestBody = form.Body(scoreData);
        http.requestHeaders[u"User-Agent"] = kUserAgent;
        http.Request(u"POST", address);
        // Turning another status into a network_error gives it the same treatment as a broken
        // connection: a 503 is logged, cleaned up after and shown as "503 " followed by the
        // server's status text.
        if (http.statusCode != 200) {
            throw NetworkHelper::network_error(IntToString(http.statusCode) + u" " + http.GetStatusText());
        }
        // A 200 answer is shown as the server worded it, so a refusal sent with that status also
        // appears here and not as a failure.
        ShowMessage(ToWide(ConvertKanjiAuto(http.GetResponseBody(), u"Unicode"), false));
    } catch (const NetworkHelper::network_error& e) {
        LOG_LINE(kLogFailure, u"CUploadDialog: アップロードに失敗[" + std::u16string(e.what()) + u"]");
        NetworkHelper::Cleanup();
        ShowMessage(e.what());
    }
}

void CUploadDialog::OnShowRanking() {
    std::u16string address;
    // LookUpAddress has already shown the network error, so a second message is not needed; an
    // empty address has had none yet and gets one below.
    if (!LookUpAddress(address)) {
        return;
    }
    if (address.empty()) {
        ShowMessage(kNotRankingPage);
        return;
    }
    if (!OpenAddress(QUrl(QString::fromStdU16String(address)))) {
        LOG_LINE(kLogFailure, u"CUploadDialog: ランキングページを開けません[" + address + u"]");
    }
}

void CUploadDialog::OnBrowseWordFile() {
    // Saves what was typed before the file dialog opens. The UpdateData(false) at the end writes
    // all the members back, and would otherwise replace a fresh comment or address with older
    // text.
    UpdateData(true);
    // The file dialog leaves the current directory alone, so there is nothing to restore.
    FileDialog dialog(this, std::u16string(kWordFileFilter), u"txt", u".\\word", true);
    // Only the result 1 changes the word file; after any other the old path is written back
    // unchanged.
    if (dialog.DoModal() == 1) {
        wordFile = QString::fromStdU16String(dialog.GetPathName());
    }
    UpdateData(false);
}

void CUploadDialog::ShowMessage(const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quellan"), QString::fromStdU16String(text),
                    QMessageBox::Ok, this);
    // Server answers are shown as the text they are, never as mark-up.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool CUploadDialog::OpenAddress(const QUrl& address) {
    // The address comes from LookUpAddress, which asks for http or https only, so the desktop
    // picks its handler for web addresses.
    return QDesktopServices::openUrl(address);
}
