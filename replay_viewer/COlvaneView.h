// The replay list: every replay file of a folder and its subfolders, one row each, and the
// commands on the rows (play, rename, delete) and on the folder (choose, reload).
#pragma once

#include "common/desktop/SortColumn.h"
#include "replay_viewer/ReplayLoader.h"

#include <QTreeWidget>

#include <map>
#include <string>

class QAction;

// Columns: "名前" (the path relative to the listed folder), "サイズ" (KiB rounded up, " KB"), "日付"
// (last write time), "総時間" (whole seconds, " 秒"), "プレイヤー1" to "プレイヤー4" ("name(input
// method)"). Rows arrive from the loader (ReplayLoader) as queued signals while the user already
// works with the list, in no fixed order; each is inserted where the current sort puts it (by
// name, ascending, until the user sorts by a header), among rows the sort holds equal in the order
// the loader's walk meets their files. A header click sorts by that column, again on the same
// column in the other direction; sizes and times compare as numbers.
//
// The commands act on the remembered row (set by a right click, a double click or Enter on a
// row) or on the selected rows, and follow what really happened on the disk: a rename or deletion
// that fails is reported and leaves its row as it was. A row whose file name is not valid UTF-8
// (shown with replacement characters) is listed but never played, renamed or deleted: its name
// leads to no file, or to another one; the command says so.
//
// User-interface thread only. Owned by the main window.
class COlvaneView final : public QTreeWidget {
    Q_OBJECT

public:
    // `programFolder`: the viewer's own folder with its closing "/", where the game program
    // "Quellan" is; empty when unknown (Play then does nothing).
    explicit COlvaneView(std::u16string programFolder, QWidget* parent = nullptr);
    // Stops the loader; stores the column widths and the folder into OlvaneConfig once the
    // columns exist.
    ~COlvaneView() override;

    // The first showing: once, the column widths and the folder from OlvaneConfig (an empty
    // folder is "replay" in the program's folder; a relative one is taken from the current
    // directory) and the columns; every time, the sorting set-up and StartLoader.
    void OnInitialUpdate();

    // Deletes every row and loads the listed folder anew, after stopping a running loader.
    void StartLoader();
    // Stops a running loader and waits for its end (the main window does so before it closes).
    void StopLoader();
    // True from StartLoader until the load has ended and all its rows are in the list, or until
    // StopLoader.
    bool IsLoading() const { return loading_; }
    // The list's loader (its signals reach the list queued).
    ReplayLoader& GetLoader() { return loader_; }

    // The listed folder, without a closing separator.
    const std::u16string& GetFolder() const { return folder_; }

    // The action of a command of OlvaneCommands (kPlay, kRename, kDelete, kChooseFolder,
    // kRefresh); null for any other.
    QAction* GetAction(int command) const;

    // Starts the game with the remembered row's replay: {program folder + "Quellan", listed
    // folder + "/" + name}, not waited for. Nothing happens without a selected row, without a
    // remembered row or when the program's folder is unknown; a game that cannot be started is
    // reported in a message box.
    void OnPlay();
    // Renames the remembered row's file within its folder after asking for the new name.
    void OnRename();
    // Deletes the selected rows' files after asking; rows whose files stay are reported.
    void OnDelete();
    // Lets the user choose the listed folder (the picker opens there) and reloads the list; the
    // current directory is put back afterwards.
    void OnChooseFolder();

    static constexpr char16_t kDeleteQuestion[] = u"を削除しますか？";
    static constexpr char16_t kDeleteSeveralPrefix[] = u"これら";
    static constexpr char16_t kDeleteSeveralSuffix[] = u"個のリプレイデータ";
    static constexpr char16_t kChooseFolderTitle[] = u"フォルダの選択";
    static constexpr char16_t kRenameFailedText[] = u"名前を変更できませんでした。";
    static constexpr char16_t kDeleteFailedText[] = u"次のリプレイデータを削除できませんでした。";
    // Why a row whose file name is not valid UTF-8 is not played, renamed or deleted.
    static constexpr char16_t kNameNotUtf8Text[] =
        u"ファイル名が UTF-8 ではないため、再生、名前の変更、削除はできません。";

signals:
    // A loader started or ended (for the status bar).
    void LoadingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* MakeAction(int command, const QString& text, const QString& statusTip);
    void UpdateCommandUI();
    void OnRowFound(quint64 generation, const ReplaySummary& summary);
    void OnContextMenu(const QPoint& position);
    void InsertSorted(QTreeWidgetItem* row);
    // The selected rows, in list order.
    std::vector<QTreeWidgetItem*> SelectedRows() const;
    // True for a row whose name is not the file's (a name that is not valid UTF-8).
    static bool HasInexactName(const QTreeWidgetItem* row);
    // For such a row: says why it cannot be used and answers true.
    bool RefuseInexactName(const QTreeWidgetItem* row);

    std::u16string programFolder_;
    SortColumn sorter_;
    std::u16string folder_;
    // Not owned: a row of the list, forgotten when it is removed.
    QTreeWidgetItem* remembered_ = nullptr;
    ReplayLoader loader_;
    bool columnsMade_ = false;
    bool loading_ = false;
    std::map<int, QAction*> actions_;
};
