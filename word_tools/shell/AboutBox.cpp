// The word list tools' about box.
#include "word_tools/shell/AboutBox.h"

#include "common/foundation/ui/VersionDialog.h"
#include "game/version/GameFixedValues.h"

#include <QApplication>
#include <QStyle>

namespace AboutBox {

// Fills in the version dialog for one tool and blocks until it is closed. The link's text and
// address go in through static members of VersionDialog, set before the dialog is built, and
// linkControl reaches both LinkControlID and the template so that they name the same control.
void Show(QWidget* parent, const std::u16string& caption, const std::u16string& programName,
          const std::u16string& description, int linkControl) {
    VersionDialog::LinkControlID = linkControl;
    VersionDialog::LinkText = std::u16string(GameFixedValues::kMakerLinkText);
    VersionDialog::LinkURL = std::u16string(GameFixedValues::kMakerWebPage);
    const QPixmap icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    VersionDialog dialog(
        VersionDialog::StandardTemplate(caption, icon, programName, description, linkControl), parent);
    dialog.DoModal();
}

} // namespace AboutBox
