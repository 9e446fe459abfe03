// The settings sheet's page "画面": window or full screen, the frame rate line, the keyboard
// chart and the background.
#pragma once

#include "common/foundation/Color.h"
#include "game/shell/ConfigPage.h"

#include <string>

class ColorButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Controls by object name: 1004 / 1005 full screen / window, 1007 the frame rate line, 1052 the
// keyboard chart, 1030 / 1031 background colour / picture, 1032 the colour swatch (opens the
// colour dialog), 1016 the picture path, 1024 "...", 1123 "スクロール". GUI thread only.
class CScreenPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 143;
    static constexpr int kMaxPathChars = 255;

    explicit CScreenPage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    // The wide copy of the picture path takes the edit's text.
    void OnOK() override;

    // ---- Members, moved by the sheet ----
    // 0 full screen, 1 window.
    int screenMode = 1;
    int displayFPS = 0;
    int keyArray = 0;
    // 0 colour, 1 picture.
    int backgroundKind = 1;
    Color backgroundColor;
    QString backgroundImage;
    std::u16string backgroundImageWide;
    int scroll = 1;
    bool replayFlag = false;

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void UpdateControls();
    void OnChooseColor();
    void OnBrowseImage();

    QButtonGroup* modeGroup_;
    QCheckBox* fpsBox_;
    QCheckBox* keyArrayBox_;
    QButtonGroup* backgroundGroup_;
    ColorButton* colorButton_;
    QLineEdit* imageEdit_;
    QPushButton* browseButton_;
    QCheckBox* scrollBox_;
};
