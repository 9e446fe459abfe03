// The game's main window: a fixed 640 x 480 screen, the game application it owns, activation and
// closing.
#include "game/program/CMainFrame.h"

#include "common/foundation/LogWriterFile.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/framework/DirectX.h"
#include "common/version/PellumConst.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/program/AuthorizationPrompt.h"
#include "game/program/ProgramIcon.h"
#include "game/shell/PellumSetupApplication.h"
#include "input/InputMethod.h"
#include "platform/Clock.h"
#include "platform/LogWriter.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/ScreenView.h"

#include <QCloseEvent>
#include <QMetaObject>

CMainFrame::CMainFrame() : screen_(new platform::ScreenView(this)), shell_(*this) {
    PellumConfig* config = PellumConfig::GetInstance();
    config->Read();

    setWindowTitle(QStringLiteral("Quellan"));
    setWindowIcon(ProgramIcon());
    // Not resizable, no maximise box, no menu.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    screen_->setFixedSize(kClientWidth, kClientHeight);
    // Typing never opens an input method composition over the game.
    screen_->setAttribute(Qt::WA_InputMethodEnabled, false);
    screen_->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(screen_);
    setFixedSize(kClientWidth, kClientHeight);
    move(config->windowX, config->windowY);

    window_ = std::make_unique<platform::QtWindow>(*this, *screen_);
    window_->AddActivationListener([this](bool active) { OnActivate(active); });
    view_ = std::make_unique<CPellumView>(*screen_);
    view_->OnInitialUpdate();
    view_->OnDraw(started_);
}

CMainFrame::~CMainFrame() {
    // A window closed by the program's end rather than by the user still frees the game first.
    if (prompt_ != nullptr) {
        prompt_->Abandon();
    }
    application_.reset();
    // The set-up dialogs go with the game application they served.
    DeleteSetupSteps();
    LOG_LINE(kLogStep, u"----------- end -----------");
    PellumConfig::GetInstance()->Write();
    PellumConfig::DeleteInstance();
    if (g_logWriter == log_.get()) {
        g_logWriter = nullptr;
    }
    log_.reset();
}

void CMainFrame::Start() {
    log_ = std::make_unique<LogWriterFile>(u"Quellan.log");
    log_->threshold = PellumConst::GetInstance()->GetOption(u"debug") == u"on" ? kLogDetail : kLogFailure;
    g_logWriter = log_.get();
    LOG_LINE(kLogStep, u"----------- start -----------");

    auto prompt = std::make_unique<AuthorizationPrompt>();
    prompt_ = prompt.get();
    application_ = std::make_unique<PellumApplication>(nullptr, window_.get(), platform::SystemClock(),
                                                       shell_, std::move(prompt));
    try {
        application_->CreateApplication();
    } catch (const DirectX::exec_cancel&) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    started_ = true;
}

void CMainFrame::ShowWindow() {
    if (PellumConfig::GetInstance()->fullScreen) {
        // The whole screen: the picture is scaled up with its proportions kept.
        for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(screen_)}) {
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        window_->SetFullScreen(true);
    } else {
        show();
    }
    activateWindow();
}

void CMainFrame::OnActivate(bool active) {
    if (application_ == nullptr) {
        return;
    }
    if (active) {
        application_->Acquire();
        if (focusLost_) {
            // Keys released while the window had no focus were never reported.
            NamedLockGuard input(application_->GetInputLock(), __FILE__);
            if (Player* local = application_->GetLocalPlayer(); local && local->GetInputMethod()) {
                local->GetInputMethod()->ResetKeyState();
            }
            focusLost_ = false;
        }
        return;
    }
    focusLost_ = true;
    application_->OnDeactivate();
    application_->Unacquire();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (application_ != nullptr) {
        PellumConfig* config = PellumConfig::GetInstance();
        if (!config->fullScreen && !isMinimized()) {
            config->windowX = frameGeometry().x();
            config->windowY = frameGeometry().y();
        }
        // A worker that asks for credentials now gets none: the shut-down waits for it.
        prompt_->Abandon();
        application_.reset();
        prompt_ = nullptr;
    }
    event->accept();
}
