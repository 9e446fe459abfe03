// The replay viewer's command ids, window ids and control ids; each is the object name of its
// action, pane or control (as a decimal text), so that tests can find them.
#pragma once

namespace OlvaneCommands {

// The list's commands (main menu "操作(&O)" and the row's context menu).
inline constexpr int kPlay = 32804;
inline constexpr int kChooseFolder = 32773;
inline constexpr int kRefresh = 32778;
inline constexpr int kDelete = 32771;
inline constexpr int kRename = 32776;

// The program's commands.
inline constexpr int kAppAbout = 0xE140;
inline constexpr int kAppExit = 0xE141;
inline constexpr int kViewStatusBar = 0xE801;

// The status bar's pane that shows "読み込み中" while the list is being loaded.
inline constexpr int kLoadingPane = 200;

// The about box's link to the maker's web page.
inline constexpr int kAboutLink = 1004;

// The rename dialog and its edits.
inline constexpr int kRenameDialog = 149;
inline constexpr int kRenameOldName = 1061;
inline constexpr int kRenameNewName = 1062;

} // namespace OlvaneCommands
