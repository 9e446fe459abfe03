// The replay viewer program: start-up, the about box and the end of the run.
#pragma once

#include <memory>

class CMainFrame;
class QApplication;
class QTranslator;
class QWidget;

// Made by main after the QApplication and destroyed before it. User-interface thread only.
class COlvaneApp final {
public:
    COlvaneApp();
    // Deletes the main window (which saves the settings).
    ~COlvaneApp();
    COlvaneApp(const COlvaneApp&) = delete;
    COlvaneApp& operator=(const COlvaneApp&) = delete;

    // Checks that Shift-JIS text can be converted (else shows "起動に失敗しました。"), loads Qt's
    // Japanese texts, points the program's profile at "Olvane_u.ini" beside the program, makes
    // the main window with the list and shows it. False when the program must end (without a
    // message when the program's own folder cannot be found).
    bool InitInstance(QApplication& application);

    // The about box ("Olvane のバージョン情報") over `parent`, with the maker's name linked to
    // the maker's web page.
    static void OnAppAbout(QWidget* parent);

    CMainFrame* GetMainFrame() const { return frame_.get(); }

private:
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<CMainFrame> frame_;
};
