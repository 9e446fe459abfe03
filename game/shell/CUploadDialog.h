// The score upload dialog "スコアアップロード": sends the best local score for an official word list
// and an input method to the web ranking with the user's ranking account, and opens the ranking
// page.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class HTTP;
class PellumConfig;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

// Controls by object name: 1027 the word list file (255 characters) with its "..." 1026, 1046 the
// input method, 1001 the handle (15), 1002 the password (12), 1006 the confirmation or the new
// password (12) with its label 1009, 1011 the new password's confirmation (12) with its label
// 1010, the label 1008 of the password, the mode buttons 1003 "新規(&N)", 1004 "更新(&U)" and 1007
// "パスワードの変更(&E)", 1012 the comment (60), 1013 the web or mail address (255), 1000
// "アップロード(&G)", 1005 "ランキング表示(&V)" and 2 "閉じる".
//
// The account (handle, mode, comment, address, method) lives in the settings' "Uploader" section.
// The password is kept only in the settings object for the rest of the run, scrambled: it is
// never written to a file and never logged.
//
// Everything runs on the GUI thread; a request blocks the dialog until it ends (each connect and
// receive is bounded by the HTTP client's time limit). Every failure of an action is shown in a
// message box and the dialog stays open.
class CUploadDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 101;
    // What the upload says (texts of the message boxes) and sends.
    static constexpr char16_t kPasswordMismatch[] = u"パスワードと確認パスワードが違います。";
    static constexpr char16_t kNotOfficial[] =
        u"ネットランキングに参加できるのは，公式のワードファイルのみです。";
    static constexpr char16_t kScoreFileUnreadable[] = u"スコアファイルが開けません。";
    static constexpr char16_t kNoData[] = u"アップロードするデータがありません。";
    static constexpr char16_t kNotRankingPage[] = u"ランキングページのアドレスではありません。";
    static constexpr char16_t kUserAgent[] = u"Quellan uploader";
    static constexpr char16_t kDefaultWordFile[] = u"word\\word.txt";

    // Empty texts, mode new, the word list "word\word.txt". The settings object (`config`, not
    // owned, which must outlive the dialog) is PellumConfig::GetInstance() when none is given.
    explicit CUploadDialog(QWidget* parent = nullptr, PellumConfig* config = nullptr);
    ~CUploadDialog() override;

    // The score file to upload from (as typed on the record page).
    void SetScoreFile(const std::u16string& path) { scoreFile_ = path; }
    // The HTTP client to send through (not owned); the settings' client when none is set.
    void SetHTTP(HTTP* http) { http_ = http; }

    // Loads the account from the settings, shows the dialog modally and returns 2 once it is
    // closed ("閉じる", Esc or the title bar), which stores the account back.
    int DoModal();

    // The record page's upload: builds the dialog over `owner` for the score file `scoreFile`
    // (the path as typed), sending through `http` (the settings' client when null), runs it
    // modally and destroys it.
    static void RunModal(QWidget* owner, const std::u16string& scoreFile, HTTP* http);

    // ---- Members, exchanged with the controls ----
    QString wordFile;
    int inputMethod = 0; // the method id: the combo box's selection index
    QString handle;
    QString password;
    QString password2; // the confirmation (new) or the new password (change)
    QString password3; // the new password's confirmation (change)
    QString comment;
    QString url;
    int mode = 0; // UploadForm::Mode

public slots:
    void reject() override;

protected:
    // Shows `text` (plain text) in a modal message box over the dialog.
    virtual void ShowMessage(const std::u16string& text);
    // Opens a web page in the desktop's browser; false when none could be started.
    virtual bool OpenAddress(const QUrl& address);

private:
    // Controls into members (`save`), or members into controls.
    void UpdateData(bool save);
    // Enables the upload button and sets the labels and the shown edits for the mode.
    void UpdateControls();
    void LoadSettings();
    void StoreSettings();

    void OnUpload();
    void OnShowRanking();
    void OnBrowseWordFile();
    // Runs an action; a failure that leaves it is logged and shown, never passed to Qt.
    void Guarded(void (CUploadDialog::*action)());

    // Asks the ranking lookup for its address: an http or https address, blanks and line ends
    // around it dropped, or empty when the answer is none (WebAddressInAnswer). A network failure
    // calls NetworkHelper::Cleanup, shows its text and returns false.
    bool LookUpAddress(std::u16string& address);
    // The score fields to send; empty (after saying why) when there are none.
    std::string GatherScoreData();
    HTTP& Client();

    PellumConfig* config_;
    HTTP* http_ = nullptr;
    std::u16string scoreFile_;

    QLineEdit* wordEdit_;
    QComboBox* methodCombo_;
    QLineEdit* handleEdit_;
    QLabel* passwordLabel_;
    QLineEdit* passwordEdit_;
    QLabel* password2Label_;
    QLineEdit* password2Edit_;
    QLabel* password3Label_;
    QLineEdit* password3Edit_;
    QButtonGroup* modeGroup_;
    QLineEdit* commentEdit_;
    QLineEdit* urlEdit_;
    QPushButton* uploadButton_;
    bool exchanging_ = false;
};
