// The replay viewer's main window: menus, the replay list and the status bar.
#include "replay_viewer/CMainFrame.h"

#include "common/desktop/LockIndicators.h"
#include "replay_viewer/COlvaneApp.h"
#include "replay_viewer/COlvaneView.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneConfig.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

using namespace OlvaneCommands;

namespace {

// Builds the window around one central view and keeps its status bar current. The view supplies
// the actions of the operation menu and tells when loading starts or stops; a timer polls for the
// rest, mainly the lock keys. Settings are read before the view is created and written after it is
// destroyed, so the view lives entirely within their lifetime.
constexpr int kLoadingPaneWidth = 100;
// Milliseconds between two polls, so a lock pane can trail its key by about this long.
constexpr int kIdleUpdateMs = 200;

QLabel* MakePane(QStatusBar* bar, const QString& name, const QString& widest) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(name);
    pane->setAlignment(Qt::AlignCenter);
    // Sized for the pane's own text plus 8 pixels, so the bar does not shift when the text is
    // cleared.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(widest) + 8);
    bar->addPermanentWidget(pane);
    return pane;
}

} // namespace

CMainFrame::CMainFrame(std::u16string programFolder, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Olvane"));
    // The panes must exist before the first UpdatePanes, which writes to them without a null
    // check.
    BuildStatusBar();
    OlvaneConfig::GetInstance()->Read();

    view_ = new COlvaneView(std::move(programFolder), this);
    setCentralWidget(view_);
    // Needs the view, whose actions go into the menu.
    BuildMenus();
    // Connected before OnInitialUpdate, so that a change signalled during it already reaches the
    // panes.
    connect(view_, &COlvaneView::LoadingChanged, this, &CMainFrame::UpdatePanes);
    resize(1100, 600);

    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdatePanes);
    idleTimer_->start(kIdleUpdateMs);
    view_->OnInitialUpdate();
    UpdatePanes();
}

// The view is deleted by hand because Qt would delete it as a child only in the base destructor,
// after this body, when the settings have already been written and released.
CMainFrame::~CMainFrame() {
    idleTimer_->stop();
    // The list gives its widths and folder back to the settings as it goes, before they are saved.
    delete view_;
    // UpdatePanes and closeEvent test this pointer.
    view_ = nullptr;
    OlvaneConfig::GetInstance()->Write();
    OlvaneConfig::DeleteInstance();
}

// Stops the loader as soon as the window is asked to close, without waiting for the view's
// destruction.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (view_ != nullptr) {
        view_->StopLoader();
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* exit = file->addAction(QStringLiteral("アプリケーションの終了(&X)"));
    // Object names of commands are their numbers in decimal text.
    exit->setObjectName(QString::number(kAppExit));
    exit->setStatusTip(QStringLiteral("アプリケーションを終了"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* show = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    QAction* statusBarItem = show->addAction(QStringLiteral("ステータス バー(&S)"));
    statusBarItem->setObjectName(QString::number(kViewStatusBar));
    statusBarItem->setStatusTip(QStringLiteral("ステータス バーの表示/非表示"));
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    // Connected after setChecked, so the initial tick does not itself change the bar's visibility.
    connect(statusBarItem, &QAction::toggled, statusBar(), &QWidget::setVisible);

    QMenu* operate = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    // These are the view's own action objects, not copies, so a change to their state shows in the
    // menu too.
    operate->addAction(view_->GetAction(kPlay));
    operate->addAction(view_->GetAction(kChooseFolder));
    operate->addAction(view_->GetAction(kRefresh));

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    QAction* about = help->addAction(QStringLiteral("Olvane のバージョン情報(&A)..."));
    about->setObjectName(QString::number(kAppAbout));
    about->setStatusTip(QStringLiteral("プログラム情報、バージョン、著作権を表示"));
    connect(about, &QAction::triggered, this, [this] { COlvaneApp::OnAppAbout(this); });
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    loadingPane_ = new QLabel(bar);
    loadingPane_->setObjectName(QString::number(kLoadingPane));
    loadingPane_->setFixedWidth(kLoadingPaneWidth);
    bar->addPermanentWidget(loadingPane_);
    kanaPane_ = MakePane(bar, QStringLiteral("IndicatorKana"), QStringLiteral("カナ"));
    capsPane_ = MakePane(bar, QStringLiteral("IndicatorCaps"), QStringLiteral("CAP"));
    numPane_ = MakePane(bar, QStringLiteral("IndicatorNum"), QStringLiteral("NUM"));
    scrollPane_ = MakePane(bar, QStringLiteral("IndicatorScroll"), QStringLiteral("SCRL"));
}

// Reached from the constructor, the view's LoadingChanged and the idle timer. It sets every pane
// from the present state, so calling it again at any time does no harm.
void CMainFrame::UpdatePanes() {
    const bool loading = view_ != nullptr && view_->IsLoading();
    loadingPane_->setText(loading ? QString::fromStdU16String(kLoadingText) : QString());
    const LockIndicators locks = LockIndicators::Read();
    kanaPane_->setText(locks.kana ? QStringLiteral("カナ") : QString());
    capsPane_->setText(locks.caps ? QStringLiteral("CAP") : QString());
    numPane_->setText(locks.num ? QStringLiteral("NUM") : QString());
    scrollPane_->setText(locks.scroll ? QStringLiteral("SCRL") : QString());
}
