// The lobby program's application object: the start-up steps, the document and the main window.
#pragma once

#include <memory>

class CLobbyDoc;
class CMainFrame;
class QApplication;
class QTranslator;

// One object for the run, made by main after the QApplication. User-interface thread only.
class CLobbyApp final {
public:
    CLobbyApp();
    ~CLobbyApp();
    CLobbyApp(const CLobbyApp&) = delete;
    CLobbyApp& operator=(const CLobbyApp&) = delete;

    // The start-up: Shift-JIS conversion (else "起動に失敗しました。" and false), the older profile
    // "Lobby.ini" beside the program, the socket library, Qt's Japanese texts for a Japanese user,
    // the chat font names of the settings mapped to the fonts this desktop has, then the document
    // and the frame, the frame's start (a failure's text is shown and false) and the window shown.
    // False means the program ends at once.
    bool InitInstance(QApplication& application);

    CMainFrame* Frame() const { return frame_.get(); }

private:
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<CLobbyDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
};
