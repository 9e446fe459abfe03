// The word list viewer's main window: the menus over the view, 400 by 680 pixels, no tool bar and
// no status bar.
#include "word_tools/viewer/MainFrm.h"

#include "common/foundation/ui/AboutBox.h"
#include "common/version/GameFixedValues.h"
#include "word_tools/viewer/MirrinDoc.h"
#include "word_tools/viewer/MirrinView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>

#include <functional>

// Builds the menus and routes each command to the frame, the view or the about box. MakeAction
// records every action in actions_ under its command id, and the constructor then connects each
// recorded action to its handler in one pass. After a handler has run, UpdateCommandUI copies the
// state of the document and the view back into the actions. The view is a child of this window and
// its destructor calls the document, so the document must outlive the window.
CMainFrame::CMainFrame(CMirrinDoc& document, RecentFileList& recentFiles, QWidget* parent)
    : SingleDocumentFrame(document, u"Mirrin", recentFiles, parent), document_(document),
      view_(new CMirrinView(document, this)) {
    setObjectName(QStringLiteral("MainFrame"));
    setCentralWidget(view_);
    resize(400, 680);

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(
        MakeAction(kFileOpen, QStringLiteral("開く(&O)..."), {QKeySequence(Qt::CTRL | Qt::Key_O)}));
    file->addSeparator();
    file->addAction(MakeAction(kAppExit, QStringLiteral("アプリケーションの終了(&X)")));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addAction(
        MakeAction(kEditCopy, QStringLiteral("コピー(&C)"),
                   {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
    // The text after the tab is shown in the menu's shortcut column; the key itself comes from the
    // key list.
    edit->addAction(MakeAction(kShuffle, QStringLiteral("シャッフル\tSPACE"), {QKeySequence(Qt::Key_Space)}));

    QMenu* count = menuBar()->addMenu(QStringLiteral("表示する数(&V)"));
    // An action group is exclusive by default, so checking one line count unchecks the one before.
    auto* counts = new QActionGroup(this);
    for (const auto& [command, text] :
         {std::pair{kCount10, QStringLiteral("１０\tコ")}, std::pair{kCount30, QStringLiteral("３０\tコ")},
          std::pair{kCount50, QStringLiteral("５０\tコ")}}) {
        QAction* action = MakeAction(command, text);
        action->setCheckable(true);
        counts->addAction(action);
        count->addAction(action);
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(MakeAction(kAppAbout, QStringLiteral("Mirrin のバージョン情報(&A)...")));

    // Keys without a menu entry of their own.
    addAction(MakeAction(kFileNew, QString(), {QKeySequence(Qt::CTRL | Qt::Key_N)}));
    // A shortcut works only while its action belongs to a widget, so actions without a menu are
    // added to the window itself.
    addAction(MakeAction(kFilePrint, QString(), {QKeySequence(Qt::CTRL | Qt::Key_P)}));

    // Every command given to MakeAction needs an entry here, because the loop below looks each one
    // up with at(), which throws for a missing id.
    const std::map<int, std::function<void()>> run = {
        {kFileOpen, [this] { OnFileOpen(); }},
        {kFileNew, [this] { OnFileNew(); }},
        {kAppExit, [this] { close(); }},
        {kEditCopy, [this] { view_->copy(); }},
        {kShuffle, [this] { view_->OnShuffle(); }},
        {kCount10, [this] { view_->OnLineCount(10); }},
        {kCount30, [this] { view_->OnLineCount(30); }},
        {kCount50, [this] { view_->OnLineCount(50); }},
        {kFilePrint, [this] { view_->OnFilePrint(); }},
        {kAppAbout, [this] { OnAppAbout(this); }},
    };
    for (const auto& [command, action] : actions_) {
        // The handler is copied into the connection, since the table is gone when the constructor
        // returns. The work comes before the update so that the actions show its result: after
        // kCount30, the document already holds 30 when the check marks are set.
        connect(action, &QAction::triggered, this, [this, work = run.at(command)] {
            work();
            UpdateCommandUI();
        });
    }
    for (QMenu* menu : {file, edit, count, help}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    }
    // Selecting text opens no menu and runs no command, so this signal keeps Copy in step with the
    // selection.
    connect(view_, &QPlainTextEdit::copyAvailable, this, &CMainFrame::UpdateCommandUI);
    UpdateCommandUI();
}

// An id that was never made gives null. UpdateCommandUI uses the result unchecked, so its five
// commands must exist before its first call.
QAction* CMainFrame::GetAction(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::UpdateCommandUI() {
    GetAction(kShuffle)->setEnabled(document_.IsLoaded());
    GetAction(kEditCopy)->setEnabled(view_->textCursor().hasSelection());
    GetAction(kCount10)->setChecked(document_.GetLineCount() == 10);
    GetAction(kCount30)->setChecked(document_.GetLineCount() == 30);
    GetAction(kCount50)->setChecked(document_.GetLineCount() == 50);
}

void CMainFrame::OnAppAbout(QWidget* parent) {
    AboutBox::Show(parent, u"Mirrin のバージョン情報", u"Mirrin", u"ワードリストビューア", 1000,
                   std::u16string(GameFixedValues::kMakerLinkText),
                   std::u16string(GameFixedValues::kMakerWebPage));
}

QAction* CMainFrame::MakeAction(int command, const QString& text, const QList<QKeySequence>& keys) {
    // The window is the parent and deletes the action; actions_ only refers to it. A second action
    // with the same id would replace the first in the map, leaving the first without a handler.
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    actions_[command] = action;
    return action;
}
