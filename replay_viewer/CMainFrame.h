// The replay viewer's main window: menus, the replay list and the status bar.
#pragma once

#include <QMainWindow>

#include <string>

class COlvaneView;
class QLabel;
class QTimer;

// Titled "Olvane" alone. Reads the settings (OlvaneConfig) when it is made, before the list
// exists; the list takes its column widths and folder from them, and gives them back when it
// goes, before this window writes them and deletes the settings object. Closing stops the list's
// loader first and waits for it.
//
// Menus: "ファイル(&F)" (exit), "表示(&V)" (status bar), "操作(&O)" (play, choose folder, reload),
// "ヘルプ(&H)" (about). The status bar shows the commands' descriptions, "読み込み中" in pane 200
// while the list is being loaded, and the kana, caps lock, num lock and scroll lock lamps.
// User-interface thread only.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    // `programFolder`: the viewer's own folder with its closing "/" (empty when unknown).
    explicit CMainFrame(std::u16string programFolder, QWidget* parent = nullptr);
    ~CMainFrame() override;

    COlvaneView* GetView() const { return view_; }

    static constexpr char16_t kLoadingText[] = u"読み込み中";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    // The panes that the idle processing keeps up to date: loading and the lock lamps.
    void UpdatePanes();

    COlvaneView* view_ = nullptr;
    QLabel* loadingPane_ = nullptr;
    QLabel* kanaPane_ = nullptr;
    QLabel* capsPane_ = nullptr;
    QLabel* numPane_ = nullptr;
    QLabel* scrollPane_ = nullptr;
    QTimer* idleTimer_ = nullptr;
};
