// The settings sheet's page "ルール": player name, word list, input method, handicap and the
// match's scoring rule.
#pragma once

#include "game/shell/ConfigPage.h"

#include <string>

class CCPUPage;
class PellumConfig;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SpinButton;

// Controls by object name: 1001 player name, 1042 word label, 1027 word combo (editable),
// 1026 "...", 1110 method label, 1046 method combo (index = method id), 1077 "設定(&C)",
// 1043 handicap label, 1021 handicap, 1022 its arrows, 1111 rule label, 1067 rule description
// (read only), 1056 "編集(&E)".
//
// Besides its own members the page acts at once on three objects of `config`, whatever the
// sheet's outcome: the rule ("編集(&E)" replaces it after the custom scoring dialog's OK), the
// per-method settings ("設定(&C)" opens the selected method's dialog) and the HTTP client (the
// official word list lookup). GUI thread only.
class CRulePage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 139;
    // The word list item that asks the maker's web server for the official list's address.
    static constexpr char16_t kOfficialWordServer[] = u"[公式ワードサーバ]";
    // The item that takes its place when the lookup fails.
    static constexpr char16_t kLookupFailed[] = u"検索に失敗しました";
    static constexpr char16_t kNameTooLong[] = u"プレイヤー名が長すぎます。";
    // The widest player name, in half-width cells (see PlayerNameWidth).
    static constexpr int kMaxNameWidth = 12;
    static constexpr int kMaxNameChars = 12;
    static constexpr int kMaxWordChars = 255;

    explicit CRulePage(QWidget* parent = nullptr);

    void OnInitDialog() override;
    // Refuses a player name wider than kMaxNameWidth with kNameTooLong.
    bool OnApply() override;
    // The method id becomes the combo's selection, the wide copy of the word list its text.
    void OnOK() override;

    // The width of a name in half-width cells: 1 for each code unit in 0x21-0x5A, 0x61-0xA0 or
    // 0xA5, 2 for every other (the space, 0x5B-0x60 and every Japanese character included).
    static int PlayerNameWidth(const std::u16string& name);

    // ---- Members, moved by the sheet ----
    QString playerName;
    // The word list as the combo shows it, and the wide copy the sheet reads after OK.
    QString wordList;
    std::u16string wordListWide;
    int inputMethodId = 0;
    double handicap = 0.0;
    QString ruleDescription;
    // Whether this machine hosts (or plays alone), and whether a replay is chosen.
    bool hostFlag = true;
    bool replayFlag = false;
    // Set by the sheet: the CPU page, whose method follows this page's while its same-method box
    // is on, and the settings (not owned).
    CCPUPage* cpuPage = nullptr;
    PellumConfig* config = nullptr;
    // The folder whose "word" folder lists the word files (the program's folder).
    std::u16string programFolder;

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    void UpdateControls();
    void FillWordList();
    void OnWordSelected(int index);
    void OnMethodSelected(int index);
    void OnBrowseWord();
    void OnMethodSettings();
    void OnEditRule();
    // Asks the word location for the official list; the item to add.
    QString LookUpOfficialList();

    QLineEdit* nameEdit_;
    QLabel* wordLabel_;
    QComboBox* wordCombo_;
    QPushButton* browseButton_;
    QComboBox* methodCombo_;
    QPushButton* methodSettingsButton_;
    QLineEdit* handicapEdit_;
    SpinButton* handicapSpin_;
    QLabel* ruleLabel_;
    QPlainTextEdit* ruleEdit_;
    QPushButton* editRuleButton_;
};
