// The settings sheet "設定": the set-up step that edits the game's settings in seven pages and
// prepares the chosen play mode.
#include "game/shell/CConfigSheet.h"

#include "common/foundation/HTTP.h"
#include "common/framework/DirectPlay.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CCPUPage.h"
#include "game/shell/CNetworkPage.h"
#include "game/shell/CRecordPage.h"
#include "game/shell/CReplayPage.h"
#include "game/shell/CRulePage.h"
#include "game/shell/CScreenPage.h"
#include "game/shell/CSoundPage.h"
#include "game/shell/CUploadDialog.h"
#include "game/shell/DialogControls.h"
#include "game/shell/PellumSetupApplication.h"
#include "game/shell/SetupApplication.h"
#include "game/shell/ShellMessage.h"
#include "input/InputMethod.h"
#include "input/InputMethodManager.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes the settings through a round trip: CopyIn fills the pages' members from PellumConfig,
// DoModal lets the user edit them, WriteBack stores them and Prepare acts on the result. Run
// repeats only the showing and storing when a word list is refused. While the sheet is open,
// Activate, OnCurrentChanged and accept work on current_ and shown_: a page is set up at its first
// appearance and can refuse to be left. Pages that did not appear are skipped on OK and cancel, so
// they keep what CopyIn gave them.
constexpr char16_t kDefaultPlayerName[] = u"Player";

// The pages keep only method ids; this makes the method object from the id's factory.
InputMethod* MethodOf(int id) {
    return InputMethodManager::GetInstance()->FindFactoryOrDefault(id)->Create();
}

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

std::unique_ptr<CConfigSheet> CConfigSheet::instance_;

// Builds the sheet at the first call and again after DeleteInstance, which makes earlier pointers
// invalid. Being a widget, it needs the Qt application object to exist first.
CConfigSheet* CConfigSheet::GetInstance() {
    if (!instance_) {
        instance_ = std::make_unique<CConfigSheet>();
    }
    return instance_.get();
}

void CConfigSheet::DeleteInstance() {
    instance_.reset();
}

CConfigSheet::CConfigSheet() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("設定"));
    tabs_ = Named<QTabWidget>("tabs", this);
    rule_ = new CRulePage;
    network_ = new CNetworkPage;
    screen_ = new CScreenPage;
    sound_ = new CSoundPage;
    replay_ = new CReplayPage;
    record_ = new CRecordPage;
    cpu_ = new CCPUPage;
    // Must follow the order of the Page enum: one number serves as tab index, as index into pages_
    // and as index into shown_.
    pages_ = {rule_, network_, screen_, sound_, replay_, record_, cpu_};
    for (ConfigPage* page : pages_) {
        // addTab makes the page a child of the tab widget, so Qt deletes it with the sheet and the
        // raw pointers own nothing.
        tabs_->addTab(page, page->Caption());
    }
    rule_->cpuPage = cpu_;
    cpu_->rulePage = rule_;
    record_->SetUploadDialogRunner(&CUploadDialog::RunModal);
    shown_.assign(pages_.size(), false);

    auto* buttons = new QHBoxLayout;
    AddOkCancel(this, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    // Wide enough for every tab to show its caption without scrolling.
    resize(std::max(520, tabs_->tabBar()->sizeHint().width() + 40), 460);

    // Connected after the tabs are in, since adding the first one already emits currentChanged.
    connect(tabs_, &QTabWidget::currentChanged, this, &CConfigSheet::OnCurrentChanged);
}

CConfigSheet::~CConfigSheet() = default;

bool CConfigSheet::Run(PellumApplication& application) {
    PellumSetupApplication setup(application);
    return Run(setup);
}

bool CConfigSheet::Run(SetupApplication& application) {
    // Stays outside the loop: WriteBack does not store the handicap or the two input methods, so
    // copying in again after a refused list would lose those choices.
    CopyIn(application);
    int start = kRulePage;
    if (replayFlag) {
        // Overrides the value CopyIn just took, so it has to come after it; WriteBack carries the
        // result into config.saveReplay.
        replay_->saveReplay = 0;
        start = kReplayPage;
    }
    for (;;) {
        if (DoModal(start) != 1) {
            if (application.IsLobbyMode()) {
                application.SetNextStep(SetupStep::kNone);
                return false;
            }
            application.SetNextStep(SetupStep::kGameDialog);
            return true;
        }
        // Runs before the word list is loaded, so these settings stay in PellumConfig even when
        // the list is refused and the user then cancels.
        WriteBack(application);
        try {
            application.CreateWordProducer();
            break;
        } catch (const PellumApplication::word_list_refused& refused) {
            // The sheet opens again as it was left, on the page of the word list.
            ShowShellMessage(this, refused.what());
            start = kRulePage;
        }
    }
    Prepare(application);
    return true;
}

void CConfigSheet::CopyIn(SetupApplication& application) {
    PellumConfig& config = *PellumConfig::GetInstance();
    HTTP* http = config.GetHTTP();

    network_->port = config.port;
    network_->fixedPort = config.portFix ? 1 : 0;
    network_->proxyHost = Q(http->proxyServer);
    network_->proxyPort = http->proxyPort;
    network_->networkEnabled = !replayFlag && !localPlayFlag;
    network_->lobbyMode = application.IsLobbyMode();
    network_->http = http;
    network_->Fill(application.GetDirectPlay());

    // Counts the other way round from the flags below: full screen is 0 and a window is 1, and
    // WriteBack tests for 0.
    screen_->screenMode = config.fullScreen ? 0 : 1;
    screen_->displayFPS = config.displayFPS ? 1 : 0;
    screen_->backgroundKind = config.bgImage ? 1 : 0;
    screen_->backgroundColor = config.GetBGColor();
    // The path is held twice: WriteBack stores the wide form, and the QString is derived from it
    // here. The music, word list, replay and score files work the same way.
    screen_->backgroundImageWide = config.GetBackImage();
    screen_->backgroundImage = Q(screen_->backgroundImageWide);
    screen_->keyArray = config.displayKeyArray ? 1 : 0;
    screen_->scroll = config.bgScroll ? 1 : 0;
    screen_->replayFlag = replayFlag;

    sound_->backgroundMusicWide = config.GetBackSound();
    sound_->backgroundMusic = Q(sound_->backgroundMusicWide);
    sound_->sound = config.sound ? 1 : 0;

    rule_->playerName = Q(config.GetPlayerName());
    rule_->handicap = 0.0;
    rule_->hostFlag = hostFlag;
    rule_->wordListWide = config.GetWord();
    rule_->wordList = Q(rule_->wordListWide);
    rule_->replayFlag = replayFlag;
    rule_->inputMethodId = config.inputMethod->GetId();
    rule_->config = &config;

    replay_->saveReplay = config.saveReplay ? 1 : 0;
    replay_->replayFileWide = config.GetReplayName();
    replay_->replayFile = Q(replay_->replayFileWide);
    replay_->timeStamp = config.replayTimeStanp ? 1 : 0;
    replay_->turboFPS = config.turboFPS;
    replay_->playAlong = config.replayLocal ? 1 : 0;
    replay_->replayFlag = replayFlag;

    record_->recordSingle = config.recordSingle ? 1 : 0;
    record_->recordMulti = config.recordMulti ? 1 : 0;
    record_->scoreFileWide = config.GetScoreName();
    record_->scoreFile = Q(record_->scoreFileWide);
    record_->rankCount = g_rankCount;
    record_->replayFlag = replayFlag;
    record_->http = http;

    cpu_->cpuOn = config.cpu ? 1 : 0;
    cpu_->speed = config.cpuSpeed;
    // The local-play flag is also set for replays, so it alone would not single out single play.
    cpu_->allowed = localPlayFlag && !replayFlag;
    cpu_->sameMethod = config.sameInputMethod ? 1 : 0;
    // Needs config.inputMethodCPU to point to a method, just as config.inputMethod must for the
    // rule page.
    cpu_->method = config.inputMethodCPU->GetId();
}

// Leaves out the handicap and the two input methods; Prepare moves those into the config in the
// modes that take them.
void CConfigSheet::WriteBack(SetupApplication& application) {
    PellumConfig& config = *PellumConfig::GetInstance();
    DirectPlay& play = application.GetDirectPlay();
    HTTP* http = config.GetHTTP();

    if (rule_->playerName.isEmpty()) {
        // Put into the page's member too, so the sheet has the same name if it opens again.
        rule_->playerName = Q(kDefaultPlayerName);
    }
    // The same condition as networkEnabled in CopyIn: without network play the provider choice is
    // not passed on.
    if (!replayFlag && !localPlayFlag) {
        play.SetServer(network_->chosenProvider);
    }
    config.portFix = network_->fixedPort != 0;
    config.port = network_->port;
    // The live DirectPlay object gets the port as well, before Prepare hosts a session or sends a
    // joiner to the session dialog.
    play.usePort = config.portFix;
    play.port = config.port;
    http->proxyServer = network_->proxyHost.toStdU16String();
    http->proxyPort = network_->proxyPort;
    config.SetPlayerName(rule_->playerName.toStdU16String());
    config.fullScreen = screen_->screenMode == 0;
    config.displayFPS = screen_->displayFPS != 0;
    config.bgImage = screen_->backgroundKind == 1;
    config.SetBGColor(screen_->backgroundColor);
    config.displayKeyArray = screen_->keyArray != 0;
    config.bgScroll = screen_->scroll != 0;
    config.SetReplayName(replay_->replayFileWide);
    config.saveReplay = replay_->saveReplay != 0;
    config.replayTimeStanp = replay_->timeStamp != 0;
    config.turboFPS = replay_->turboFPS;
    config.replayLocal = replay_->playAlong != 0;
    config.SetScoreName(record_->scoreFileWide);
    config.recordSingle = record_->recordSingle != 0;
    config.recordMulti = record_->recordMulti != 0;
    g_rankCount = record_->rankCount;
    config.SetBackImage(screen_->backgroundImageWide);
    config.SetBackSound(sound_->backgroundMusicWide);
    config.sound = sound_->sound != 0;
    config.SetWord(rule_->wordListWide);
    config.cpu = cpu_->cpuOn != 0;
    config.cpuSpeed = cpu_->speed;
    config.sameInputMethod = cpu_->sameMethod != 0;
}

void CConfigSheet::TakeLocalPlayerChoices() {
    PellumConfig& config = *PellumConfig::GetInstance();
    config.handicap = rule_->handicap;
    config.inputMethod = MethodOf(rule_->inputMethodId);
}

void CConfigSheet::Prepare(SetupApplication& application) {
    PellumConfig& config = *PellumConfig::GetInstance();
    // Has to be tested first: the game-mode dialog also sets the host and local-play flags for a
    // replay, which would otherwise go on to HostSession and start single play.
    if (replayFlag) {
        if (config.replayLocal) {
            application.AddReplayLocalPlayer();
            // The choices must be in the config before ApplyPlayerSettings is called; single play
            // keeps the same order.
            TakeLocalPlayerChoices();
            application.ApplyPlayerSettings();
        }
        application.StartReplay();
        application.SetNextStep(SetupStep::kNone);
        return;
    }
    if (!hostFlag) {
        application.SetNextStep(SetupStep::kSessionDialog);
        return;
    }
    // Single play passes through here too, since its host flag is set; only then do the two modes
    // part.
    application.HostSession();
    if (localPlayFlag) {
        application.StartSinglePlay();
        TakeLocalPlayerChoices();
        // The method and both its custom objects come from this one instance, so the three belong
        // together.
        InputMethod* opponent = MethodOf(cpu_->method);
        config.inputMethodCPU = opponent;
        config.inputCustomCPU = opponent->CreateInputCustom();
        config.inputMethodCustomCPU = opponent->CreateInputMethodCustom();
        application.ApplyPlayerSettings();
        application.ShowKeyArray();
        application.SetNextStep(SetupStep::kNone);
        return;
    }
    config.handicap = rule_->handicap;
    application.ApplyPlayerSettings();
    application.SetNextStep(SetupStep::kPlayerDialog);
}

int CConfigSheet::DoModal(int startPage) {
    shown_.assign(pages_.size(), false);
    {
        // With signals on, the switch would reach OnCurrentChanged, which would ask the page left
        // over from the last showing for permission. When the tab is already startPage no signal
        // would come at all, hence the direct call of Activate.
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(startPage);
    }
    Activate(startPage);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CConfigSheet::Activate(int index) {
    current_ = index;
    RunHandler(this, [&] {
        ConfigPage* page = pages_[index];
        if (!shown_[index]) {
            // Marked before the set-up runs, so OnInitDialog is called once per showing, while
            // OnSetActive follows at every visit.
            shown_[index] = true;
            page->OnInitDialog();
        }
        page->OnSetActive();
    });
}

// Switches without asking the current page; accept calls it after that page has already agreed to
// be left.
void CConfigSheet::ShowPage(int index) {
    {
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(index);
    }
    Activate(index);
}

// The tab widget has already switched when this arrives, so a refusal must switch it back,
// silently, to current_.
void CConfigSheet::OnCurrentChanged(int index) {
    if (index == current_) {
        return;
    }
    // Stays false until OnKillActive agrees, so anything short of a yes keeps the page.
    bool left = false;
    RunHandler(this, [&] { left = pages_[current_]->OnKillActive(); });
    if (!left) {
        // The page keeps the focus on the value it refused.
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(current_);
        return;
    }
    Activate(index);
}

void CConfigSheet::accept() {
    bool accepted = false;
    RunHandler(this, [&] {
        if (!pages_[current_]->OnKillActive()) {
            return;
        }
        // Applies the pages in tab order and stops at the first refusal. If pages 0 and 6 have
        // appeared, 6 is current and 0 refuses, the sheet turns to page 0 and stays open, and page
        // 6 is not applied.
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            if (shown_[i] && !pages_[i]->OnApply()) {
                if (static_cast<int>(i) != current_) {
                    ShowPage(static_cast<int>(i));
                }
                return;
            }
        }
        accepted = true;
    });
    if (accepted) {
        // Closes only after the handler has finished, when every page that appeared has agreed.
        QDialog::accept();
    }
}

// Escape and the window's close button end here too, as QDialog routes both through reject.
void CConfigSheet::reject() {
    RunHandler(this, [&] {
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            if (shown_[i]) {
                pages_[i]->OnCancel();
            }
        }
    });
    QDialog::reject();
}
