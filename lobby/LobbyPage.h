// The base of the pages of the lobby's "Customize" sheet, and the sheet itself.
#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

class QTabWidget;

// A page builds its controls in its constructor (control ids as object names), moves its members
// into them in OnInitDialog and reads them back in OnOK. User-interface thread only.
class CLobbyPage : public QWidget {
    Q_OBJECT

public:
    CLobbyPage(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {}

    const QString& Title() const { return title_; }

    // Members into the controls, and the controls' enabling.
    virtual void OnInitDialog() {}
    // The controls back into the members; false refuses (the page has told the user why).
    virtual bool OnOK() { return true; }

private:
    QString title_;
};

// A modal sheet of pages on tabs with OK and Cancel. OK asks every page in order and closes only
// when each took its values (a page that refuses is brought to the front).
class CLobbySheet final : public QDialog {
    Q_OBJECT

public:
    CLobbySheet(const QString& title, QWidget* parent);

    // Adds a page (the sheet owns it from now on).
    void AddPage(CLobbyPage* page);
    // Opens every page, then runs the sheet: 1 after OK, 2 after Cancel.
    int DoModal();

    void accept() override;

private:
    QTabWidget* tabs_;
    std::vector<CLobbyPage*> pages_;
};
