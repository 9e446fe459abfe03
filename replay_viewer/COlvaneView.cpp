// The replay list: every replay file of a folder and its subfolders, one row each, and the
// commands on the rows (play, rename, delete) and on the folder (choose, reload).
#include "replay_viewer/COlvaneView.h"

#include "common/desktop/CFolderDialog.h"
#include "common/desktop/CommandExec.h"
#include "common/foundation/DiskOperator.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"
#include "replay_viewer/CRenameDialog.h"
#include "replay_viewer/OlvaneCommands.h"
#include "replay_viewer/OlvaneConfig.h"
#include "replay_viewer/OlvaneMessage.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OlvaneCommands;

namespace {

// The window id of a frame's first pane, the view's object name.
constexpr int kViewId = 0xE900;
constexpr int kPlayerColumns = 4;
constexpr int kFirstPlayerColumn = 4;
// Set on column 0 of a row whose name is not the file's (ReplaySummary::nameExact false).
constexpr int kInexactNameRole = Qt::UserRole;

struct ColumnSpec {
    const char16_t* header;
    Qt::Alignment alignment;
};
constexpr ColumnSpec kColumns[] = {
    {u"名前", Qt::AlignLeft},        {u"サイズ", Qt::AlignRight},     {u"日付", Qt::AlignLeft},
    {u"総時間", Qt::AlignRight},     {u"プレイヤー1", Qt::AlignLeft}, {u"プレイヤー2", Qt::AlignLeft},
    {u"プレイヤー3", Qt::AlignLeft}, {u"プレイヤー4", Qt::AlignLeft},
};
static_assert(std::size(kColumns) == OlvaneConfig::kColumnCount);

// Sizes and times sort by their numbers, the other columns by their texts.
SortColumn::CompareFunction CompareFor(int column) {
    if (column == 1 || column == 3) {
        return SortColumn::CompareNumber;
    }
    return SortColumn::CompareText;
}

// The order in which the loader's walk meets two files, given by their names relative to the
// listed folder: folder level by folder level, each level in the listing's order. The loader reads
// files on several threads, so rows arrive in no fixed order; rows that the list's sort holds
// equal are put in this order, as when they arrived one by one from the walk.
int WalkOrder(const std::u16string& a, const std::u16string& b) {
    std::size_t at = 0;
    std::size_t bt = 0;
    for (;;) {
        const std::size_t aEnd = std::min(a.find(u'/', at), a.size());
        const std::size_t bEnd = std::min(b.find(u'/', bt), b.size());
        if (const int order = DiskOperator::CompareNames(a.substr(at, aEnd - at), b.substr(bt, bEnd - bt));
            order != 0) {
            return order;
        }
        if (aEnd == a.size() || bEnd == b.size()) {
            return 0;
        }
        at = aEnd + 1;
        bt = bEnd + 1;
    }
}

std::u16string CurrentDirectory() {
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) {
        return std::u16string();
    }
    std::u16string result = FromUtf8(cwd);
    std::free(cwd);
    return result;
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// An absolute folder path without a closing separator (the root stays "/"). A relative path is
// taken from the current directory now, so that the list, the game and a later change of the
// current directory (the folder picker's) all mean the same folder.
std::u16string AbsoluteFolder(std::u16string path) {
    if (path.empty() || !IsSeparator(path.front())) {
        const std::u16string current = CurrentDirectory();
        path = current.empty() ? path : current + u"/" + path;
    }
    while (path.size() > 1 && IsSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

// The folder plus "/" plus a name relative to it.
std::u16string InFolder(const std::u16string& folder, const std::u16string& name) {
    return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + u"/" + name;
}

std::u16string ErrorText(int error) {
    char buffer[256];
    return FromUtf8(::strerror_r(error, buffer, sizeof buffer));
}

// Renames `from` to `to` unless `to` already exists (a plain rename would replace it); errno
// tells why it failed. Where the file system cannot refuse to replace in the same step, an
// existing name is looked for first.
bool RenameWithoutReplacing(const std::u16string& from, const std::u16string& to) {
    const std::string source = ToSystemPath(from);
    const std::string target = ToSystemPath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.c_str(), target.c_str()) == 0;
}

// Puts the current directory back when it goes.
class CurrentDirectoryKeeper final {
public:
    CurrentDirectoryKeeper() : saved_(CurrentDirectory()) {}
    ~CurrentDirectoryKeeper() {
        if (!saved_.empty() && ::chdir(ToSystemPath(saved_).c_str()) != 0) {
            // The old directory is gone; the programs' paths are absolute, so nothing depends on it.
        }
    }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

private:
    std::u16string saved_;
};

} // namespace

COlvaneView::COlvaneView(std::u16string programFolder, QWidget* parent)
    : QTreeWidget(parent), programFolder_(std::move(programFolder)) {
    setObjectName(QString::number(kViewId));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);

    MakeAction(kPlay, QStringLiteral("再生(&R)"), QStringLiteral("リプレイデータを再生"));
    MakeAction(kRename, QStringLiteral("名前の変更(&M)"), QStringLiteral("リプレイデータの名前を変更"));
    MakeAction(kDelete, QStringLiteral("削除(&D)"), QStringLiteral("リプレイデータを削除"));
    MakeAction(kChooseFolder, QStringLiteral("ディレクトリ指定(&D)"), QStringLiteral("ディレクトリ指定"));
    MakeAction(kRefresh, QStringLiteral("最新の情報に更新(U)"), QStringLiteral("最新の情報に更新"));
    connect(GetAction(kPlay), &QAction::triggered, this, &COlvaneView::OnPlay);
    connect(GetAction(kRename), &QAction::triggered, this, &COlvaneView::OnRename);
    connect(GetAction(kDelete), &QAction::triggered, this, &COlvaneView::OnDelete);
    connect(GetAction(kChooseFolder), &QAction::triggered, this, &COlvaneView::OnChooseFolder);
    connect(GetAction(kRefresh), &QAction::triggered, this, &COlvaneView::StartLoader);

    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { sorter_.Sort(column, true); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &COlvaneView::UpdateCommandUI);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        remembered_ = row;
        OnPlay();
    });
    connect(this, &QWidget::customContextMenuRequested, this, &COlvaneView::OnContextMenu);
    connect(&loader_, &ReplayLoader::RowFound, this, &COlvaneView::OnRowFound, Qt::QueuedConnection);
    connect(
        &loader_, &ReplayLoader::Finished, this,
        [this](quint64 generation) {
            // The end comes after the load's last row, so every row is in the list now.
            if (generation == loader_.GetGeneration() && loading_) {
                loading_ = false;
                emit LoadingChanged();
            }
        },
        Qt::QueuedConnection);
    UpdateCommandUI();
}

COlvaneView::~COlvaneView() {
    loader_.Stop();
    if (columnsMade_) {
        OlvaneConfig* config = OlvaneConfig::GetInstance();
        for (std::size_t i = 0; i < OlvaneConfig::kColumnCount; ++i) {
            config->Column[i] = columnWidth(static_cast<int>(i));
        }
        config->Path = folder_;
    }
}

void COlvaneView::OnInitialUpdate() {
    if (!columnsMade_) {
        const OlvaneConfig* config = OlvaneConfig::GetInstance();
        folder_ = AbsoluteFolder(config->Path.empty() ? programFolder_ + u"replay" : config->Path);
        setColumnCount(static_cast<int>(OlvaneConfig::kColumnCount));
        QTreeWidgetItem* headers = headerItem();
        for (std::size_t i = 0; i < OlvaneConfig::kColumnCount; ++i) {
            const int column = static_cast<int>(i);
            headers->setText(column, QString::fromStdU16String(kColumns[i].header));
            headers->setTextAlignment(column, kColumns[i].alignment | Qt::AlignVCenter);
            setColumnWidth(column, config->Column[i]);
        }
        columnsMade_ = true;
    }
    StartLoader();
    sorter_.SetList(this);
    sorter_.SetCompare(1, CompareFor(1));
    sorter_.SetCompare(3, CompareFor(3));
}

void COlvaneView::StartLoader() {
    remembered_ = nullptr;
    clear();
    loading_ = loader_.Start(folder_);
    UpdateCommandUI();
    emit LoadingChanged();
}

void COlvaneView::StopLoader() {
    loader_.Stop();
    loading_ = false;
    emit LoadingChanged();
}

QAction* COlvaneView::GetAction(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* COlvaneView::MakeAction(int command, const QString& text, const QString& statusTip) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    action->setStatusTip(statusTip);
    actions_[command] = action;
    return action;
}

void COlvaneView::UpdateCommandUI() {
    GetAction(kPlay)->setEnabled(!selectedItems().isEmpty());
}

void COlvaneView::OnRowFound(quint64 generation, const ReplaySummary& summary) {
    if (generation != loader_.GetGeneration()) {
        return; // a row of a load that was stopped
    }
    auto* row = new QTreeWidgetItem;
    row->setText(0, QString::fromStdU16String(summary.name));
    if (!summary.nameExact) {
        row->setData(0, kInexactNameRole, true);
    }
    row->setText(1, QString::fromStdU16String(summary.SizeText()));
    row->setText(2, QString::fromStdU16String(summary.DateText()));
    row->setText(3, QString::fromStdU16String(summary.TimeText()));
    const std::size_t players = std::min<std::size_t>(summary.players.size(), kPlayerColumns);
    for (std::size_t i = 0; i < players; ++i) {
        row->setText(kFirstPlayerColumn + static_cast<int>(i), QString::fromStdU16String(summary.players[i]));
    }
    // Left is the cells' own alignment; only the others are stored (a row holds less so).
    for (std::size_t i = 0; i < OlvaneConfig::kColumnCount; ++i) {
        if (kColumns[i].alignment != Qt::AlignLeft) {
            row->setTextAlignment(static_cast<int>(i), kColumns[i].alignment | Qt::AlignVCenter);
        }
    }
    InsertSorted(row);
}

void COlvaneView::InsertSorted(QTreeWidgetItem* row) {
    addTopLevelItem(row);
    const int added = topLevelItemCount() - 1;
    const SortColumn::SortParameters parameters{this, sorter_.GetColumn(), sorter_.IsAscending()};
    const SortColumn::CompareFunction compare = CompareFor(parameters.column);
    // After every row that does not sort after it; rows that compare equal go in the walk's order.
    const std::u16string name = row->text(0).toStdU16String();
    int low = 0;
    int high = added;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        int order = compare(middle, added, parameters);
        if (order == 0) {
            order = WalkOrder(topLevelItem(middle)->text(0).toStdU16String(), name);
        }
        if (order <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low != added) {
        takeTopLevelItem(added);
        insertTopLevelItem(low, row);
    }
}

std::vector<QTreeWidgetItem*> COlvaneView::SelectedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* item : selectedItems()) {
        rows.push_back(item);
    }
    std::sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return indexOfTopLevelItem(a) < indexOfTopLevelItem(b);
    });
    return rows;
}

void COlvaneView::OnContextMenu(const QPoint& position) {
    QTreeWidgetItem* row = itemAt(position);
    if (row == nullptr) {
        return;
    }
    remembered_ = row;
    QMenu menu(window());
    menu.setObjectName(QStringLiteral("136"));
    menu.addAction(GetAction(kPlay));
    menu.addAction(GetAction(kRename));
    menu.addAction(GetAction(kDelete));
    menu.exec(viewport()->mapToGlobal(position));
}

void COlvaneView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::vector<QTreeWidgetItem*> rows = SelectedRows();
        if (!rows.empty()) {
            remembered_ = rows.front();
        }
        OnPlay();
        event->accept();
        return;
    }
    case Qt::Key_Delete:
        OnDelete();
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

void COlvaneView::OnPlay() {
    if (programFolder_.empty() || remembered_ == nullptr || selectedItems().isEmpty()) {
        return;
    }
    if (RefuseInexactName(remembered_)) {
        return;
    }
    const std::u16string replay = InFolder(folder_, remembered_->text(0).toStdU16String());
    try {
        // Let go at once: the game runs on by itself and is reaped when it ends.
        CommandExec().Exec(programFolder_ + u"Quellan", {replay});
    } catch (const myexception& error) {
        ShowOlvaneMessage(this, error.what());
    }
}

void COlvaneView::OnRename() {
    if (remembered_ == nullptr || RefuseInexactName(remembered_)) {
        return;
    }
    const std::u16string relative = remembered_->text(0).toStdU16String();
    const FilePath full(InFolder(folder_, relative));
    const std::u16string folderPart = full.GetDirectory();
    const std::u16string oldName = full.GetFileName();

    CRenameDialog dialog(folderPart, window());
    dialog.newName = oldName;
    dialog.oldName = oldName;
    if (dialog.DoModal() != 1 || remembered_ == nullptr || dialog.newName == oldName) {
        return;
    }
    if (!RenameWithoutReplacing(folderPart + oldName, folderPart + dialog.newName)) {
        const int error = errno;
        ShowOlvaneMessage(this, std::u16string(kRenameFailedText) + u"\n" + ErrorText(error));
        return;
    }
    const std::u16string renamed = relative.substr(0, relative.size() - oldName.size()) + dialog.newName;
    remembered_->setText(0, QString::fromStdU16String(renamed));
}

void COlvaneView::OnDelete() {
    // Rows are held as items, not numbers: the loader may add rows while the question is open.
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.empty()) {
        return;
    }
    std::vector<std::u16string> names;
    for (QTreeWidgetItem* row : rows) {
        names.push_back(row->text(0).toStdU16String());
    }
    const std::u16string question = names.size() == 1
                                        ? u"'" + names.front() + u"'" + kDeleteQuestion
                                        : kDeleteSeveralPrefix + IntToString(static_cast<int>(names.size())) +
                                              kDeleteSeveralSuffix + kDeleteQuestion;
    if (ShowOlvaneMessage(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
        QMessageBox::Yes) {
        return;
    }
    // A file that is gone has left the folder either way; one that stays keeps its row.
    std::u16string failures;
    std::vector<QTreeWidgetItem*> gone;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (HasInexactName(rows[i])) {
            // Its name leads to no file, or to another one.
            failures += u"\n" + names[i] + u": " + kNameNotUtf8Text;
        } else if (::unlink(ToSystemPath(InFolder(folder_, names[i])).c_str()) == 0 || errno == ENOENT) {
            gone.push_back(rows[i]);
        } else {
            const int error = errno;
            failures += u"\n" + names[i] + u": " + ErrorText(error);
        }
    }
    for (QTreeWidgetItem* row : gone) {
        if (row == remembered_) {
            remembered_ = nullptr;
        }
        delete takeTopLevelItem(indexOfTopLevelItem(row));
    }
    UpdateCommandUI();
    if (!failures.empty()) {
        ShowOlvaneMessage(this, kDeleteFailedText + failures);
    }
}

bool COlvaneView::HasInexactName(const QTreeWidgetItem* row) {
    return row->data(0, kInexactNameRole).toBool();
}

bool COlvaneView::RefuseInexactName(const QTreeWidgetItem* row) {
    if (!HasInexactName(row)) {
        return false;
    }
    std::u16string text(1, u'\'');
    text.append(row->text(0).toStdU16String()).append(u"'\n").append(kNameNotUtf8Text);
    ShowOlvaneMessage(this, text);
    return true;
}

void COlvaneView::OnChooseFolder() {
    CurrentDirectoryKeeper keeper;
    if (::chdir(ToSystemPath(folder_).c_str()) != 0) {
        // A listed folder that is gone: the picker opens where the program is.
    }
    CFolderDialog picker(kChooseFolderTitle);
    if (picker.DoModal() != 1) {
        return;
    }
    folder_ = AbsoluteFolder(picker.GetPath());
    StartLoader();
}
