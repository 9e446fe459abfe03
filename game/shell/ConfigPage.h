// One page of the settings sheet: its caption, its data exchange and the sheet's notifications.
#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>

class DataExchange;
class QComboBox;

// A page lives inside the sheet for the whole run of the program and keeps its members between
// showings. The sheet calls, on the GUI thread:
//   OnInitDialog  once per showing of the sheet, when the page first appears (members into
//                 controls, then the page's own set-up);
//   OnSetActive   each time the page becomes the current one;
//   OnKillActive  before another page becomes current and before OK: controls into members; a
//                 refused value keeps the page current;
//   OnApply       at OK, for every page that appeared in this showing: false keeps the sheet open
//                 on that page;
//   OnCancel      at cancel, for every page that appeared in this showing.
// Handlers of the page's own controls run through Guarded, so that a failure shows its text and
// leaves the page open.
class ConfigPage : public QWidget {
    Q_OBJECT

public:
    ConfigPage(int templateId, const QString& caption, QWidget* parent = nullptr);

    int TemplateId() const { return templateId_; }
    // The page's caption, shown on its tab.
    QString Caption() const { return caption_; }

    // Members into controls (false) or controls into members with their checks (true); false when
    // a value was refused.
    bool UpdateData(bool saveAndValidate = true);

    virtual void OnInitDialog();
    virtual void OnSetActive();
    virtual bool OnKillActive();
    // Controls into members with their checks, then OnOK; false when a value was refused.
    virtual bool OnApply();
    // What the page does with its members at OK (wide copies of its texts); nothing by default.
    virtual void OnOK();
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(DataExchange& exchange) = 0;

    // Lists every registered input method's name in the manager's order, so that an index is the
    // method's id.
    static void FillMethodNames(QComboBox* combo);

    // Runs a control's handler (see ShellMessage.h's RunHandler).
    void Guarded(const std::function<void()>& handler);

    // The "..." buttons' file choice: controls into members, then the open-file dialog with
    // `filter` as FileDialog takes it, opening in `initialFolder` (relative to the current
    // directory); on OK `path` (a member) becomes the full chosen path and the members go into
    // the controls.
    bool BrowseFile(const std::u16string& filter, const std::u16string& initialFolder,
                    const std::u16string& defaultExtension, QString& path);
    // The same with the filter as a literal holding its NULs (u"Files(*.x)\0*.x\0\0").
    template <std::size_t N>
    bool BrowseFile(const char16_t (&filter)[N], const std::u16string& initialFolder,
                    const std::u16string& defaultExtension, QString& path) {
        return BrowseFile(std::u16string(filter, N - 1), initialFolder, defaultExtension, path);
    }

private:
    int templateId_;
    QString caption_;
};
