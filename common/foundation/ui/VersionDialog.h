// The programs' about box: a modal dialog whose one static text is a link to the maker's web page.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <string>

// Each program gives the dialog its own contents (name, version, credits, an OK button) as a
// template function, and in it a static text whose object name is the decimal
// VersionDialog::LinkControlID. That control becomes the link: its own text is never drawn;
// instead the first 13 characters of LinkText are drawn at its top left, underlined, in pure
// blue over the dialog's background, the mouse pointer over it is a hand, and every left button
// press on it opens LinkURL in the user's browser (a failure to open is ignored).
//
// The three values are process-wide: the program's about command sets them before showing the
// dialog, and the dialog reads them whenever it paints or is clicked. GUI thread only.
class VersionDialog : public QDialog {
    Q_OBJECT

public:
    // Builds the program's contents into the dialog.
    using Template = std::function<void(QDialog&)>;

    static inline int LinkControlID = 0;
    static inline std::u16string LinkText;
    static inline std::u16string LinkURL;
    // How many characters of LinkText the link shows.
    static constexpr int kLinkLength = 13;

    // The programs' usual contents: `icon` at the left, `name` in bold, `description` under it,
    // the link control `linkControl` (sized by LinkText) and an OK button ("1"); `caption` as the
    // title; a fixed size.
    static Template StandardTemplate(const std::u16string& caption, const QPixmap& icon,
                                     const std::u16string& name, const std::u16string& description,
                                     int linkControl);

    // Runs `dialogTemplate` on the new dialog, then OnInitDialog.
    explicit VersionDialog(const Template& dialogTemplate, QWidget* parent = nullptr);
    ~VersionDialog() override;

    // Shows the dialog modally: 1 when accepted (OK), 2 when rejected (Cancel, Esc, closed).
    int DoModal();

protected:
    // Turns the control named LinkControlID into the link (a template without one leaves the
    // dialog as it is). Returns true.
    virtual bool OnInitDialog();
    // The link's own event handling: paint, press; everything else goes on to the control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> link_;

    static bool LinkEvent(QWidget& link, QEvent& event);
};
