// Test doubles and helpers of the game shell's tests: a recording set-up application with a
// scripted peer-session part, scripted input-method dialogs, message boxes caught and answered,
// controls found by id, and a fixture with fresh settings in a folder of the test.
#pragma once

#include "common/framework/DirectPlay.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CConfigSheet.h"
#include "game/shell/CRulePage.h"
#include "game/shell/SetupApplication.h"
#include "input/InputMethodDialogs.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"
#include "platform/session/SessionTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

inline constexpr platform::Guid kModemProvider{0x6f4e0a11, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// The peer-session part with a scripted provider list; SetServer only records its provider. The
// search is scripted too: GetSessions hands out `sessionsToFind` from its `findAfter`-th call on
// (once), or throws `searchError`; every search call is recorded by name.
class ScriptedDirectPlay final : public DirectPlay {
public:
    ScriptedDirectPlay() {
        servers = {{u"DirectPlay8 Modem Service Provider", kModemProvider},
                   {platform::session::kTcpIpProviderName, platform::session::kTcpIpProvider}};
    }

    bool GetServers(std::vector<ServerInfo>& out) override {
        if (!listable) {
            return false;
        }
        out.insert(out.end(), servers.begin(), servers.end());
        return true;
    }
    bool SetServer(platform::Guid provider) override {
        chosen.push_back(provider);
        serviceProvider = provider;
        return true;
    }
    void EnumSessions() override { Record("EnumSessions"); }
    bool GetSessions(std::vector<SessionInfo*>& out) override {
        std::lock_guard lock(searchMutex);
        searchCalls.push_back("GetSessions");
        if (!searchError.empty()) {
            throw DirectX::exec_error(searchError);
        }
        if (++fetches < findAfter || handedOut) {
            return false;
        }
        handedOut = true;
        for (SessionInfo& session : sessionsToFind) {
            out.push_back(&session);
        }
        return true;
    }
    void StartConnectSession() override { Record("StartConnectSession"); }
    void ConnectSession(SessionInfo& session) override {
        Record("ConnectSession " + std::to_string(&session - sessionsToFind.data()));
        if (!connectError.empty()) {
            throw DirectX::exec_error(connectError);
        }
    }
    void EndConnectSession(bool wait) override {
        Record(wait ? "EndConnectSession wait" : "EndConnectSession");
        if (wait && !joinError.empty()) {
            throw DirectX::exec_error(joinError);
        }
    }
    void Record(const std::string& call) {
        std::lock_guard lock(searchMutex);
        searchCalls.push_back(call);
    }
    // The calls other than the repeated fetch, in order.
    std::vector<std::string> SearchSteps() {
        std::lock_guard lock(searchMutex);
        std::vector<std::string> steps;
        for (const std::string& call : searchCalls) {
            if (call != "GetSessions") {
                steps.push_back(call);
            }
        }
        return steps;
    }
    int Fetches() {
        std::lock_guard lock(searchMutex);
        return fetches;
    }
    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    platform::Guid GetApplicationGuid() override { return {}; }
    std::u16string GetSessionName() override { return u"Quellan"; }
    std::u16string GetPlayerName() override { return u"Player"; }

    std::vector<ServerInfo> servers;
    bool listable = true;
    std::vector<platform::Guid> chosen;

    // The search's script (set before the search starts).
    std::vector<SessionInfo> sessionsToFind = std::vector<SessionInfo>(2);
    int findAfter = 1;
    std::u16string searchError;
    std::u16string connectError;
    std::u16string joinError;

    std::mutex searchMutex;
    std::vector<std::string> searchCalls; // guarded by searchMutex
    int fetches = 0;                      // guarded by searchMutex
    bool handedOut = false;               // guarded by searchMutex
};

// The game application as the sheet sees it: every call recorded by name, in order.
class RecordingSetup final : public SetupApplication {
public:
    static constexpr SetupStep kUnset = static_cast<SetupStep>(-1);

    void SetNextStep(SetupStep step) override { next = step; }
    bool IsLobbyMode() const override { return lobby; }
    DirectPlay& GetDirectPlay() override { return play; }
    void CreateWordProducer() override {
        calls.push_back("CreateWordProducer");
        if (failWordList) {
            throw myexception(u"word\\missing.txt がありません。");
        }
        if (refuseWordList > 0) {
            --refuseWordList;
            throw PellumApplication::word_list_refused(u"ワードが作成できません");
        }
    }
    void AddReplayLocalPlayer() override { calls.push_back("AddReplayLocalPlayer"); }
    void ApplyPlayerSettings() override { calls.push_back("ApplyPlayerSettings"); }
    void StartReplay() override { calls.push_back("StartReplay"); }
    void HostSession() override { calls.push_back("HostSession"); }
    void StartSinglePlay() override { calls.push_back("StartSinglePlay"); }
    void ShowKeyArray() override { calls.push_back("ShowKeyArray"); }
    void SetReplayMode(bool on) override { replayMode = on; }
    void SetLocalPlay(bool on) override { localPlay = on; }
    void StartSession() override { calls.push_back("StartSession"); }
    void GetPlayerNames(std::vector<std::u16string>& out) override {
        std::lock_guard lock(rosterMutex);
        out.insert(out.end(), names.begin(), names.end());
    }
    void SendGameInfo() override { ++gameInfoSent; }
    int GetWordListCrc() const override { return wordListCrc; }
    std::atomic<bool>& RosterChanged() override { return rosterChanged; }
    std::atomic<bool>& SessionInfoChanged() override { return sessionInfoChanged; }
    // Replaces the roster as a player's arrival or leaving does.
    void SetNames(std::vector<std::u16string> roster) {
        {
            std::lock_guard lock(rosterMutex);
            names = std::move(roster);
        }
        rosterChanged = true;
    }

    ScriptedDirectPlay play;
    bool replayMode = false;
    bool localPlay = false;
    std::atomic<int> wordListCrc{0};
    std::atomic<int> gameInfoSent{0};
    std::atomic<bool> rosterChanged{true};
    std::atomic<bool> sessionInfoChanged{false};
    std::mutex rosterMutex;
    std::vector<std::u16string> names; // guarded by rosterMutex
    bool lobby = false;
    bool failWordList = false;
    int refuseWordList = 0; // the next loads that refuse the list as giving no word
    SetupStep next = kUnset;
    std::vector<std::string> calls;
};

// The input methods' settings dialogs, answered by a script (or failing as a key capture can).
class ScriptedMethodDialogs final : public InputMethodDialogs {
public:
    int RunLanguageDialog(int& language) override {
        ++shown;
        if (fail) {
            throw myexception(u"DirectInput の初期化に失敗しました。");
        }
        language = chosenLanguage;
        return kOk;
    }
    int RunThumbKeyDialog(int& left, int& right) override {
        ++shown;
        left = 57;
        right = 57;
        return kOk;
    }

    int chosenLanguage = 1;
    bool fail = false;
    int shown = 0;
};

// Answers every message box that shows while it lives (OK) and keeps its texts.
class MessageBoxes final {
public:
    MessageBoxes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    texts.push_back(box->text().toStdString());
                    box->done(QMessageBox::Ok);
                }
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

// The control named `id` inside `parent` (a page or a dialog); the test stops when it is missing.
template <class T> T& Control(QWidget& parent, const char* id) {
    T* control = parent.findChild<T*>(QString::fromLatin1(id));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << id << " in " << parent.objectName().toStdString();
        std::abort();
    }
    return *control;
}

// Replaces an edit's text as a user does: select everything, then type; ASCII through keys,
// anything else committed by the input method, as Japanese text arrives.
inline void Type(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(&edit, Qt::Key_Delete);
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(&edit, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(&edit, &commit);
        }
    }
}

// Clicks a button near its left end, where a check box or radio button has its indicator.
inline void Click(QWidget& parent, const char* id) {
    QAbstractButton& button = Control<QAbstractButton>(parent, id);
    const QPoint near(std::min(8, button.width() / 2), button.height() / 2);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, near);
}

// Makes `index` the current page of the sheet, as a click on its tab does.
// Selects item `index` of a combo box as the user's choice does.
inline void Choose(QComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

inline void ChoosePage(CConfigSheet& sheet, int index) {
    sheet.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(index);
}
inline int CurrentPage(CConfigSheet& sheet) {
    return sheet.findChild<QTabWidget*>(QStringLiteral("tabs"))->currentIndex();
}

// Every test of the shell runs in a fresh folder with fresh default settings, the scripted method
// dialogs installed and the set-up flags of single play; the sheet and the settings go at the end.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        g_rankCount = PellumConfig::kDefaultRankCount;
        config_ = PellumConfig::GetInstance();
        config_->Read();
        InputMethodDialogs::Install(&dialogs_);
        CConfigSheet::replayFlag = false;
        CConfigSheet::localPlayFlag = true;
        CConfigSheet::GetInstance()->hostFlag = true;
        // The word files are listed from the test's folder, not from the build folder.
        CConfigSheet::GetInstance()->GetRulePage().programFolder = FromUtf8(dir_.Path().string() + "/");
    }
    void TearDown() override {
        CConfigSheet::DeleteInstance();
        InputMethodDialogs::Install(nullptr);
        PellumConfig::DeleteInstance();
        std::filesystem::current_path(oldDirectory_);
    }

    CConfigSheet& Sheet() { return *CConfigSheet::GetInstance(); }

    // Sets the flags as the game-mode dialog does for single play, hosting, joining or a replay.
    static void SingleMode() { SetFlags(true, false, true); }
    static void HostMode() { SetFlags(true, false, false); }
    static void JoinMode() { SetFlags(false, false, false); }
    static void ReplayMode() { SetFlags(true, true, true); }
    static void SetFlags(bool host, bool replay, bool local) {
        CConfigSheet::GetInstance()->hostFlag = host;
        CConfigSheet::replayFlag = replay;
        CConfigSheet::localPlayFlag = local;
    }

    // Runs the sheet as a step of the chain; `act` runs on the shown sheet and must end it (OK
    // or cancel). A sheet still open after 30 s is cancelled and the test fails.
    bool RunSheet(const std::function<void(CConfigSheet&)>& act) {
        WhenShown<CConfigSheet>([act](CConfigSheet& sheet) {
            // Focus moves only inside the active window.
            sheet.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
            act(sheet);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the sheet was left open";
            CConfigSheet::GetInstance()->reject();
        });
        guard.start(30000);
        return Sheet().Run(*app_);
    }

    TempDir dir_;
    PellumConfig* config_ = nullptr;
    ScriptedMethodDialogs dialogs_;
    std::unique_ptr<RecordingSetup> app_ = std::make_unique<RecordingSetup>();

private:
    std::filesystem::path oldDirectory_;
};

} // namespace shelltest
