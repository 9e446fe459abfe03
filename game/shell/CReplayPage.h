// The settings sheet's page "リプレイ": recording replays and playing them back.
#pragma once

#include "game/shell/ConfigPage.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinButton;

// Controls by object name: 1044 the file label, 1049 the replay file, 1036 "...", 1037
// "リプレイデータを保存する(&S)", 1093 "ファイル名に時間を追加する(&D)", 1107 the turbo label,
// 1100 the turbo frame rate (60 to 300), 1102 its arrows, 1112 "リプレイ対戦(&B)". While a
// replay is chosen only the file, the turbo rate and the play-along box can change; otherwise
// the turbo rate and the play-along box cannot. GUI thread only.
class CReplayPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 145;
    static constexpr int kMinTurbo = 60;
    static constexpr int kMaxTurbo = 300;

    explicit CReplayPage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    // The wide copy of the replay file takes the edit's text.
    void OnOK() override;

    // ---- Members, moved by the sheet ----
    QString replayFile;
    std::u16string replayFileWide;
    int saveReplay = 1;
    int timeStamp = 0;
    int turboFPS = 150;
    int playAlong = 0;
    bool replayFlag = false;

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void UpdateControls();
    void OnBrowseReplay();

    QLineEdit* fileEdit_;
    QPushButton* browseButton_;
    QCheckBox* saveBox_;
    QCheckBox* timeStampBox_;
    QLabel* turboLabel_;
    QLineEdit* turboEdit_;
    SpinButton* turboSpin_;
    QCheckBox* playAlongBox_;
};
