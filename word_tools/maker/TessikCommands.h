// The command ids of the word list maker's menus, tool bar, keys and context menus.
#pragma once

namespace TessikCommands {

// File.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kAppExit = 57665;
// Edit.
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
// View.
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kNextPane = 59440;
inline constexpr int kPrevPane = 59441;
// Words and parts.
inline constexpr int kWordDelete = 32771;
inline constexpr int kWordAdd = 32772;
inline constexpr int kPartAdd = 32776;
inline constexpr int kPartDelete = 32777;
inline constexpr int kWordEdit = 32804;
// Help.
inline constexpr int kAppAbout = 57664;

} // namespace TessikCommands
