// The "General" page of the Customize sheet: chat logs, system lines, away, window alerts and the
// hide key.
#pragma once

#include "lobby/LobbyPage.h"

#include <string>

class CHotKeyEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Controls: save logs "1011", log folder "1032" (at most 255 characters) with its folder button
// "1033", system messages "1020", away "1043" with the minutes "1044" (0 to 120) and their labels
// "1045" and "1046" (enabled only while away is on), flash "1063", hide key "1064" and the hot key
// "1065" (enabled only while the hide key is on). The hot key is kept in the settings' form: a
// virtual-key code and the modifier bits Alt 1, Control 2, Shift 4.
class CGeneralPage final : public CLobbyPage {
    Q_OBJECT

public:
    static constexpr int kMaxFolderLength = 255;

    explicit CGeneralPage(QWidget* parent = nullptr);

    bool saveLog = false;
    std::u16string logFolder;
    bool systemMessage = false;
    bool away = false;
    int minutes = 0;
    bool flash = false;
    bool hideKey = false;
    int virtualKey = 0;
    int modifiers = 0;

    void OnInitDialog() override;
    // Refuses a typed key that has no mapping, with a message, while the hide key is on.
    bool OnOK() override;

private:
    void UpdateEnabling();
    void ChooseFolder();

    QCheckBox* saveLog_;
    QLineEdit* logFolder_;
    QCheckBox* systemMessage_;
    QCheckBox* away_;
    QSpinBox* minutes_;
    QLabel* minutesLabels_[2];
    QCheckBox* flash_;
    QCheckBox* hideKey_;
    CHotKeyEdit* hotKey_;
};
