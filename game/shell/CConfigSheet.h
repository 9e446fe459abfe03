// The settings sheet "設定": the set-up step that edits the game's settings in seven pages and
// prepares the chosen play mode.
#pragma once

#include "game/core/CState.h"
#include "game/core/SetupFlags.h"

#include <QDialog>

#include <memory>
#include <vector>

class CCPUPage;
class CNetworkPage;
class CRecordPage;
class CReplayPage;
class CRulePage;
class CScreenPage;
class CSoundPage;
class ConfigPage;
class QTabWidget;
class SetupApplication;

// The sheet: a tab per page in the order rule, network, screen, sound, replay, record, CPU, and
// the buttons OK ("1") and "キャンセル" ("2").
//
// Run copies the settings (PellumConfig) and the set-up flags into the pages, shows the sheet
// modally and, on OK, writes the pages back into the settings (in memory; the settings file is
// written at the program's end), loads the word list and prepares the play mode: a replay starts,
// single play starts, a host goes on to the player list, a joiner to the session search. A word
// list that the game refuses (PellumApplication::word_list_refused: it gives no word to type) is
// said in a message box and the sheet opens again on the rule page, its pages as they were left.
// Cancel goes back to the game-mode dialog, or ends the program in lobby mode.
//
// The pages keep their members between runs; each run shows them afresh (a page is set up when it
// first appears in that run). The handicap starts at 0 in every run. Three changes take effect
// whatever the outcome: a custom rule and a method's settings accepted in their dialogs, and the
// proxy while the sheet is open (put back on cancel). The record page's "スコアアップロード" opens
// the score upload dialog (CUploadDialog) for the score file as typed, through the settings' HTTP
// client.
//
// One process-wide object (GetInstance), deleted by the game application at its release. GUI
// thread only.
class CConfigSheet final : public QDialog, public CState {
    Q_OBJECT

public:
    // The page indexes in tab order.
    enum Page {
        kRulePage,
        kNetworkPage,
        kScreenPage,
        kSoundPage,
        kReplayPage,
        kRecordPage,
        kCPUPage,
        kPageCount
    };

    static CConfigSheet* GetInstance();
    static void DeleteInstance();

    CConfigSheet();
    ~CConfigSheet() override;

    // The set-up step. Exceptions of the word list loading (but a refused list) and the play-mode
    // preparation leave it.
    bool Run(SetupApplication& application);
    // The same step in the game application's chain (through PellumSetupApplication).
    bool Run(PellumApplication& application) override;

    // Shows the sheet modally on page `startPage`: 1 for OK (every page that appeared accepted
    // its values), 2 for cancel.
    int DoModal(int startPage);

    // Set-up flags. The host flag: this machine hosts a network game or plays alone (cleared when
    // joining). The replay flag: a replay is the chosen mode. The local-play flag: play without
    // network (single play and replays). Set by the game-mode dialog and the start modes; the
    // session search clears the host flag when it joins. They are the process-wide SetupFlags,
    // which the game application's start modes set.
    std::atomic<bool>& hostFlag = SetupFlags::host;
    static inline std::atomic<bool>& replayFlag = SetupFlags::replay;
    static inline std::atomic<bool>& localPlayFlag = SetupFlags::localPlay;

    CRulePage& GetRulePage() const { return *rule_; }
    CNetworkPage& GetNetworkPage() const { return *network_; }
    CScreenPage& GetScreenPage() const { return *screen_; }
    CSoundPage& GetSoundPage() const { return *sound_; }
    CReplayPage& GetReplayPage() const { return *replay_; }
    CRecordPage& GetRecordPage() const { return *record_; }
    CCPUPage& GetCPUPage() const { return *cpu_; }

public slots:
    void accept() override;
    void reject() override;

private:
    void CopyIn(SetupApplication& application);
    void WriteBack(SetupApplication& application);
    // After the word list loaded: the play mode prepared and the next step chosen.
    void Prepare(SetupApplication& application);
    // Sets the configured input method to the rule page's choice and the handicap to its value.
    void TakeLocalPlayerChoices();
    void OnCurrentChanged(int index);
    void Activate(int index);
    void ShowPage(int index);

    static std::unique_ptr<CConfigSheet> instance_;

    QTabWidget* tabs_;
    CRulePage* rule_;
    CNetworkPage* network_;
    CScreenPage* screen_;
    CSoundPage* sound_;
    CReplayPage* replay_;
    CRecordPage* record_;
    CCPUPage* cpu_;
    std::vector<ConfigPage*> pages_;
    // The pages that appeared in this showing, and the current one.
    std::vector<bool> shown_;
    int current_ = 0;
};
