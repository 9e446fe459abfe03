// The dialog "カスタムルール" that edits a copy of a scoring rule.
#pragma once

#include "game/message/Rule.h"

#include <QDialog>

class DataExchange;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

// Controls by object name: 1072 target score (1 to 9999), 1053 / 1054 winner mode 0 / 1,
// 1063 / 1064 per-word mode 0 / 1, 1066 partial points, 1010 miss penalty, 1062 no-miss bonus
// (0 to 1000 each), 1057 to 1060 the points of places 1 to 4 (0 to 1000 each), 1073
// "デフォルト(&D)", OK (1) and "キャンセル" (2).
//
// The caller puts the rule in `rule`, runs DoModal and reads `rule` back after OK. A winner or
// per-word mode other than 0 and 1 shows as 0. A place the rule has no points for shows 0. GUI
// thread only; built on the stack for one use.
class CPointCustomDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 155;
    static constexpr int kMaxTarget = 9999;
    static constexpr int kMaxPoints = 1000;

    explicit CPointCustomDialog(QWidget* parent = nullptr);

    // 1 for OK (the values are in `rule`), 2 for cancel.
    int DoModal();

    Rule rule;

public slots:
    void accept() override;

private:
    void DoDataExchange(DataExchange& dx);
    bool UpdateData(bool save);
    void UpdateEnable();
    void OnDefault();

    // The values as the controls edit them.
    int target_ = 0;
    int winnerMode_ = 0;
    int perWordMode_ = 0;
    int partialPoints_ = 0;
    int missPenalty_ = 0;
    int noMissBonus_ = 0;
    int places_[Rule::kPlaceCount] = {};

    QLineEdit* targetEdit_;
    QButtonGroup* winnerGroup_;
    QButtonGroup* perWordGroup_;
    QCheckBox* partialBox_;
    QLineEdit* missEdit_;
    QLineEdit* bonusEdit_;
    QLineEdit* placeEdits_[Rule::kPlaceCount];
};
