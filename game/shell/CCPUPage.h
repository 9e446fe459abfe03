// The settings sheet's page "CPU対戦": the computer opponent of single play.
#pragma once

#include "game/shell/ConfigPage.h"

class CRulePage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Controls by object name: 1103 "CPU対戦(&C)", 1105 speed label, 1104 speed (1 to 1000 keys a
// minute), 1108 method label, 1046 the opponent's method (index = method id), 1112 "プレイヤーの
// 入力方式と合わせる". While the same-method box is on, the opponent's method is the rule page's.
// GUI thread only.
class CCPUPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 164;
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 1000;

    explicit CCPUPage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnSetActive() override;
    // The opponent's method becomes the rule page's while the same-method box is on, else the
    // combo's selection.
    void OnOK() override;

    // The opponent's method becomes `id`, selected in the combo.
    void SetMethod(int id);

    // ---- Members, moved by the sheet ----
    int cpuOn = 0;
    int speed = 300;
    int method = 0;
    int sameMethod = 1;
    // Set by the sheet: the opponent can be chosen only when the game plays alone and no replay.
    bool allowed = false;
    CRulePage* rulePage = nullptr;

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void UpdateControls();
    int RuleMethod() const;

    QCheckBox* cpuBox_;
    QLabel* speedLabel_;
    QLineEdit* speedEdit_;
    QLabel* methodLabel_;
    QComboBox* methodCombo_;
    QCheckBox* sameBox_;
};
