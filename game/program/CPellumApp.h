// The game program: start-up, the about box and the end of the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class QApplication;
class QTranslator;
class QWidget;

// One per run, made by main on the user-interface thread. ParseArguments runs before the window
// system is started (so that it sees the arguments as given); InitInstance after it, then the
// event loop; ExitInstance once the loop has ended, also after a failed InitInstance.
class CPellumApp final {
public:
    CPellumApp();
    ~CPellumApp();
    CPellumApp(const CPellumApp&) = delete;
    CPellumApp& operator=(const CPellumApp&) = delete;

    // Reads the command line into the option map (PellumConst). A relative replay path ("file")
    // is made whole against the current directory here, before the program moves to its own
    // folder.
    static void ParseArguments(const std::vector<std::u16string>& arguments);

    // The start-up: Qt's Japanese texts for the standard dialogs and buttons, the program's
    // folder becomes the current directory (the game's files are found relative to it),
    // Shift-JIS conversion (else "起動に失敗しました。"), the profile "Quellan.ini" in the
    // program's folder, the socket library, the input-method dialogs, the main window and the
    // game's start (the set-up chain). False ends the program; a failure of the game's start
    // shows its text first.
    bool InitInstance(QApplication& application);

    // Frees the main window (the settings are written back), then the socket library.
    void ExitInstance();

    // The about box (F1).
    static void OnAppAbout(QWidget* parent);

    CMainFrame* GetMainFrame() const { return frame_.get(); }

private:
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<CMainFrame> frame_;
};
