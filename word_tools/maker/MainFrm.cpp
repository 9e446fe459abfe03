// The word list maker's main window: menus, tool bar, status bar with the word count, the part
// list and the word view side by side, undo and redo, and the routing of commands between them.
#include "word_tools/maker/MainFrm.h"

#include "common/desktop/LockIndicators.h"
#include "common/foundation/StringHelper.h"
#include "word_tools/maker/LeftView.h"
#include "word_tools/maker/TessikCommands.h"
#include "word_tools/maker/TessikConfig.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/maker/TessikToolbar.h"
#include "word_tools/maker/TessikView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace TessikCommands;

namespace {

// Builds the main window around one document and sends each command to whoever can handle it. Menu
// entries, tool buttons, extra keys and the views' context menus end in ExecuteCommand, which asks
// through RouteCommand whether the command is enabled and then routes it again to run it.
// UpdateCommandUI uses the same routing to enable and check the actions, and refreshes the status
// bar. Routing starts at the active view, which follows the keyboard focus. The settings are
// loaded before the views are built and saved after they are destroyed.
constexpr char16_t kApplicationTitle[] = u"Tessik";
constexpr int kWordCountPaneId = 200;
constexpr int kWordCountPaneWidth = 100;
// Polling interval of UpdateCommandUI. State read there without a signal of its own, such as the
// lock keys, shows up after about a fifth of a second.
constexpr int kIdleUpdateMs = 200;

} // namespace

CMainFrame::CMainFrame(CTessikDoc& document, RecentFileList& recentFiles, CommandTarget* application,
                       QWidget* parent)
    : SingleDocumentFrame(document, kApplicationTitle, recentFiles, parent), document_(document),
      application_(application) {
    setObjectName(QStringLiteral("MainFrame"));
    // The order of these steps matters: BuildViews reads ListWidth from the loaded settings,
    // BuildToolBar reuses the actions BuildMenus made, and the selection signals connected in
    // BuildViews lead to UpdateCommandUI, which writes to the status bar panes.
    TessikConfig::GetInstance()->Load();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildViews();
    resize(760, 560);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* view : {static_cast<QWidget*>(leftView_), static_cast<QWidget*>(wordView_)}) {
            // Focus on a child of a view counts as focus on the view. When the focus goes to
            // neither view, or to nothing, activeView_ keeps its value, so a command chosen from a
            // menu still reaches the pane the user worked in.
            if (view != nullptr && now != nullptr && (now == view || view->isAncestorOf(now))) {
                activeView_ = view;
            }
        }
        UpdateCommandUI();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandUI);
    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    idleTimer_->start(kIdleUpdateMs);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    // Destroying the views can move the focus, so the timer and the focus signal are cut off
    // first; otherwise they could call UpdateCommandUI on a half-destroyed window.
    idleTimer_->stop();
    disconnect(qApp, nullptr, this, nullptr);
    // The views store their widths in the settings as they go, before the settings are saved.
    activeView_ = nullptr;
    // Cleared before the delete, so that GetActiveView and RouteCommand find null instead of a
    // view being destroyed.
    leftView_ = nullptr;
    wordView_ = nullptr;
    // Deletes both views as the splitter's children. The part list takes itself off the document
    // here, so the document must still exist.
    delete splitter_;
    splitter_ = nullptr;
    TessikConfig::GetInstance()->Save();
    TessikConfig::DeleteInstance();
}

// Falls back to the part list whenever the word view is not the active one; null only once the
// views are gone.
CommandTarget* CMainFrame::GetActiveView() const {
    if (activeView_ != nullptr && activeView_ == wordView_) {
        return wordView_;
    }
    return leftView_;
}

// The first target that returns true ends the search, even if it reports the command as disabled.
// With the part list active, kEditCopy stops there as disabled, whereas kWordAdd is declined by
// the list and by this window, then offered to the application and at last to the word view.
bool CMainFrame::RouteCommand(int command, CommandState* state) {
    CommandTarget* active = GetActiveView();
    if (active != nullptr && active->OnCmdMsg(command, state)) {
        return true;
    }
    if (OnCmdMsg(command, state)) {
        return true;
    }
    if (application_ != nullptr && application_->OnCmdMsg(command, state)) {
        return true;
    }
    // Offered to every other view of the document; the last one asked answers.
    bool handled = false;
    // The casts to CommandTarget keep a null pointer null, so the test below also covers views
    // that are already gone.
    for (CommandTarget* view :
         {static_cast<CommandTarget*>(leftView_), static_cast<CommandTarget*>(wordView_)}) {
        if (view != nullptr && view != active) {
            handled = view->OnCmdMsg(command, state);
        }
    }
    return handled;
}

// Asks for the state afresh instead of relying on the action, because the actions made by AddKey
// are never disabled. A target that handles the command but leaves the state alone counts as
// enabled, since CommandState starts that way. Returns false when nothing was run.
bool CMainFrame::ExecuteCommand(int command) {
    CommandState state;
    if (!RouteCommand(command, &state) || !state.enabled) {
        return false;
    }
    RouteCommand(command, nullptr);
    UpdateCommandUI();
    return true;
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [command, action] : actions_) {
        CommandState state;
        const bool handled = RouteCommand(command, &state);
        // A command nobody handles is greyed out too, although its state still says enabled.
        action->setEnabled(handled && state.enabled);
        if (action->isCheckable()) {
            action->setChecked(state.checked);
        }
    }
    // Stays 0 if no view answers the hint. The pointer to this local is good only because the
    // views fill it in during the call.
    int words = 0;
    UpdateHint count;
    count.wordCount = &words;
    document_.UpdateAllViews(nullptr, kHintWordCount, count);
    wordCountPane_->setText(QString::fromStdU16String(u"ワード数 " + IntToString(words)));
    const LockIndicators locks = LockIndicators::Read();
    kanaPane_->setText(locks.kana ? QStringLiteral("カナ") : QString());
    capsPane_->setText(locks.caps ? QStringLiteral("CAP") : QString());
    numPane_->setText(locks.num ? QStringLiteral("NUM") : QString());
    scrollPane_->setText(locks.scroll ? QStringLiteral("SCRL") : QString());
}

QAction* CMainFrame::GetAction(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

// Takes the commands that concern the document or the window as a whole. Others, such as kFileNew
// or kAppExit, get false here, so that RouteCommand goes on to the application.
bool CMainFrame::OnCmdMsg(int command, CommandState* state) {
    switch (command) {
    case kFileSave:
        return HandleCommand(state, true, [this] { OnFileSave(); });
    case kFileSaveAs:
        return HandleCommand(state, true, [this] { OnFileSaveAs(); });
    case kEditUndo:
        return HandleCommand(state, document_.CanUndo(), [this] { document_.Undo(); });
    case kEditRedo:
        return HandleCommand(state, document_.CanRedo(), [this] { document_.Redo(); });
    case kViewStatusBar:
        if (state != nullptr) {
            // isHidden tells whether the bar itself was hidden, not whether it is on screen, so
            // the check mark is right even before the window is shown.
            state->checked = !statusBar()->isHidden();
        } else {
            statusBar()->setHidden(!statusBar()->isHidden());
        }
        return true;
    case kNextPane:
    case kPrevPane:
        return HandleCommand(state, true, [this] { SwitchPane(); });
    default:
        return false;
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    SingleDocumentFrame::showEvent(event);
    // Only the first showing sets the widths, since the splitter has its real width only now;
    // later showings keep what the user dragged. With a splitter 760 wide, a list of 150 and a
    // handle of 5, the word view gets 605; it is never given less than 100.
    if (!sized_) {
        sized_ = true;
        const int list = TessikConfig::GetInstance()->ListWidth;
        splitter_->setSizes({list, std::max(splitter_->width() - list - splitter_->handleWidth(), 100)});
        leftView_->setFocus();
    }
}

// Registers the action under its command, which is how GetAction finds it and UpdateCommandUI
// keeps it current. A second call for the same command would replace the first entry, and the
// earlier action would no longer be updated.
QAction* CMainFrame::MakeAction(int command, const QString& text, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    actions_[command] = action;
    return action;
}

// Gives a command a further key without entering the action in actions_, so the menu entry of
// kWordDelete stays the registered one. The shortcut works only because the action is added to the
// window.
void CMainFrame::AddKey(int command, const QKeySequence& key) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("key%1_%2").arg(command).arg(key.toString()));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    addAction(action);
}

void CMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(
        MakeAction(kFileNew, QStringLiteral("新規作成(&N)"), {QKeySequence(Qt::CTRL | Qt::Key_N)}));
    file->addAction(
        MakeAction(kFileOpen, QStringLiteral("開く(&O)..."), {QKeySequence(Qt::CTRL | Qt::Key_O)}));
    file->addAction(
        MakeAction(kFileSave, QStringLiteral("上書き保存(&S)"), {QKeySequence(Qt::CTRL | Qt::Key_S)}));
    file->addAction(MakeAction(kFileSaveAs, QStringLiteral("名前を付けて保存(&A)...")));
    file->addSeparator();
    QAction* recent = file->addAction(QStringLiteral("最近使ったファイル"));
    recent->setObjectName(QStringLiteral("recentPlaceholder"));
    file->addSeparator();
    file->addAction(MakeAction(kAppExit, QStringLiteral("アプリケーションの終了(&X)")));
    SetRecentFileMenu(file, recent);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addAction(
        MakeAction(kEditUndo, QStringLiteral("元に戻す(&U)"),
                   {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
    edit->addAction(
        MakeAction(kEditRedo, QStringLiteral("やり直し(&R)"), {QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    edit->addSeparator();
    edit->addAction(
        MakeAction(kEditCut, QStringLiteral("切り取り(&T)"),
                   {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}));
    edit->addAction(
        MakeAction(kEditCopy, QStringLiteral("コピー(&C)"),
                   {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
    edit->addAction(
        MakeAction(kEditPaste, QStringLiteral("貼り付け(&P)"),
                   {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}));

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    QAction* statusBarAction = MakeAction(kViewStatusBar, QStringLiteral("ステータス バー(&S)"));
    statusBarAction->setCheckable(true);
    view->addAction(statusBarAction);

    QMenu* words = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    words->addAction(
        MakeAction(kWordAdd, QStringLiteral("ワードの追加(&A)"), {QKeySequence(Qt::CTRL | Qt::Key_W)}));
    words->addAction(MakeAction(kWordEdit, QStringLiteral("ワード編集(&E)")));
    words->addAction(MakeAction(kWordDelete, QStringLiteral("ワード削除(&D)")));
    words->addSeparator();
    words->addAction(MakeAction(kPartAdd, QStringLiteral("パート追加")));
    words->addAction(MakeAction(kPartDelete, QStringLiteral("パート削除")));

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(MakeAction(kAppAbout, QStringLiteral("tessik のバージョン情報(&A)...")));

    // Keys without a menu entry of their own.
    MakeAction(kEditSelectAll, QString(), {QKeySequence(Qt::CTRL | Qt::Key_A)});
    addAction(GetAction(kEditSelectAll));
    AddKey(kWordDelete, QKeySequence(Qt::Key_Delete));
    AddKey(kNextPane, QKeySequence(Qt::Key_F6));
    AddKey(kPrevPane, QKeySequence(Qt::SHIFT | Qt::Key_F6));

    for (QMenu* menu : {file, edit, view, words, help}) {
        // Brings the entries up to date as the menu opens, without waiting for the next timer
        // tick.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    }
}

void CMainFrame::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("標準"));
    bar->setObjectName(QStringLiteral("128"));
    bar->setMovable(true);
    bar->setIconSize(QSize(24, 24));
    const auto button = [this, bar](int command, const char16_t* picture, const QString& tip) {
        // The menu's own action, so button and entry are enabled together. It is used without a
        // null test: each command given here must already have gone through MakeAction.
        QAction* action = GetAction(command);
        action->setIcon(TessikToolbarIcon(picture));
        action->setToolTip(tip);
        bar->addAction(action);
    };
    button(kFileNew, u"NEW", QStringLiteral("新規作成"));
    button(kFileOpen, u"OPEN", QStringLiteral("開く"));
    button(kFileSave, u"SAVE", QStringLiteral("上書き保存"));
    bar->addSeparator();
    button(kEditCut, u"CUT", QStringLiteral("切り取り"));
    button(kEditCopy, u"COPY", QStringLiteral("コピー"));
    button(kEditPaste, u"PASTE", QStringLiteral("貼り付け"));
    bar->addSeparator();
    button(kWordAdd, u"ADDWORD", QStringLiteral("ワードの追加"));
    button(kAppAbout, u"ABOUT", QStringLiteral("バージョン情報"));
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    auto* message = new QLabel(QStringLiteral("レディ"), bar);
    message->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(message, 1);
    wordCountPane_ = new QLabel(bar);
    wordCountPane_->setObjectName(QString::number(kWordCountPaneId));
    wordCountPane_->setFixedWidth(kWordCountPaneWidth);
    bar->addPermanentWidget(wordCountPane_);
    const auto indicator = [bar](const QString& name, const QString& widest) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(name);
        pane->setAlignment(Qt::AlignCenter);
        // Fixed at the width of its text plus 10, so the panes do not shift when UpdateCommandUI
        // empties one.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(widest) + 10);
        bar->addPermanentWidget(pane);
        return pane;
    };
    kanaPane_ = indicator(QStringLiteral("indicatorKana"), QStringLiteral("カナ"));
    capsPane_ = indicator(QStringLiteral("indicatorCaps"), QStringLiteral("CAP"));
    numPane_ = indicator(QStringLiteral("indicatorNum"), QStringLiteral("NUM"));
    scrollPane_ = indicator(QStringLiteral("indicatorScroll"), QStringLiteral("SCRL"));
}

void CMainFrame::BuildViews() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setChildrenCollapsible(false);
    leftView_ = new CLeftView(document_, splitter_);
    wordView_ = new CTessikView(document_, splitter_);
    // When the window grows, the extra width goes to the word view and the part list keeps its
    // own.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    const int list = TessikConfig::GetInstance()->ListWidth;
    // Provisional, as the splitter has no final width yet; showEvent sets the sizes again.
    splitter_->setSizes({list, 100});
    const auto runner = [this](int command) { ExecuteCommand(command); };
    leftView_->SetCommandRunner(runner);
    wordView_->SetCommandRunner(runner);
    connect(leftView_, &QListWidget::itemSelectionChanged, this, &CMainFrame::UpdateCommandUI);
    connect(wordView_, &QTreeWidget::itemSelectionChanged, this, &CMainFrame::UpdateCommandUI);
    activeView_ = leftView_;
    setCentralWidget(splitter_);
}

// Serves both the next and the previous pane command, since with two panes either direction leads
// to the other one.
void CMainFrame::SwitchPane() {
    QWidget* next =
        activeView_ == wordView_ ? static_cast<QWidget*>(leftView_) : static_cast<QWidget*>(wordView_);
    if (next != nullptr) {
        // Set here as well as by the focus signal, so routing follows at once even if the focus
        // change comes later.
        activeView_ = next;
        next->setFocus(Qt::OtherFocusReason);
    }
}
