// The settings sheet's page "音": the sound effects and the background music.
#pragma once

#include "game/shell/ConfigPage.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Controls by object name: "bgmLabel" the "BGM(&B)" label, 1025 the music path, 1026 "...",
// 1092 "音を鳴らす(&S)". GUI thread only.
class CSoundPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 144;
    static constexpr int kMaxPathChars = 255;

    explicit CSoundPage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    // The wide copy of the music path takes the edit's text.
    void OnOK() override;

    // ---- Members, moved by the sheet ----
    QString backgroundMusic;
    std::u16string backgroundMusicWide;
    int sound = 1;

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void UpdateControls();
    void OnBrowseMusic();

    QLabel* musicLabel_;
    QLineEdit* musicEdit_;
    QPushButton* browseButton_;
    QCheckBox* soundBox_;
};
