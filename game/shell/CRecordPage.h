// The settings sheet's page "プレイ記録": what is kept of finished games, the score file and
// the score upload.
#pragma once

#include "game/shell/ConfigPage.h"

#include <functional>
#include <string>

class HTTP;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Controls by object name: 1095 "シングルプレイの記録を保存する(&S)", 1094 "マルチプレイの記録を
// 保存する(&M)", 1044 the score file label, 1028 the score file, 1029 "...", 1071 the number of
// ranking entries kept (1000 to 65536), 1000 "スコアアップロード". While a replay is chosen only
// the record count and the upload button react. GUI thread only.
class CRecordPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 163;
    static constexpr int kMinRankCount = 1000;
    static constexpr int kMaxRankCount = 65536;

    // Runs the score upload dialog modally over `owner` for the score file `scoreFile` (as typed,
    // before the sheet is accepted), sending through the settings' HTTP client `http`.
    using UploadDialogRunner =
        std::function<void(QWidget* owner, const std::u16string& scoreFile, HTTP* http)>;

    explicit CRecordPage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    // The wide copy of the score file takes the edit's text.
    void OnOK() override;

    // ---- Members, moved by the sheet ----
    int recordSingle = 1;
    int recordMulti = 1;
    QString scoreFile;
    std::u16string scoreFileWide;
    int rankCount = kMinRankCount;
    bool replayFlag = false;
    // The settings' HTTP client that the upload sends through (not owned).
    HTTP* http = nullptr;

    // The upload dialog; "スコアアップロード" is disabled while none is set.
    void SetUploadDialogRunner(UploadDialogRunner runner);

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void OnBrowseScore();
    void OnUpload();

    QCheckBox* singleBox_;
    QCheckBox* multiBox_;
    QWidget* scoreLabel_;
    QLineEdit* scoreEdit_;
    QPushButton* browseButton_;
    QLineEdit* rankCountEdit_;
    QPushButton* uploadButton_;
    UploadDialogRunner uploadDialog_;
};
