// The desktop programs' about box: the program's name, what it does and the maker's link.
#include "common/foundation/ui/AboutBox.h"

#include "common/foundation/ui/VersionDialog.h"

#include <QApplication>
#include <QStyle>

namespace AboutBox {

void Show(QWidget* parent, const std::u16string& caption, const std::u16string& programName,
          const std::u16string& description, int linkControl, const std::u16string& linkText,
          const std::u16string& linkURL) {
    VersionDialog::LinkControlID = linkControl;
    VersionDialog::LinkText = linkText;
    VersionDialog::LinkURL = linkURL;
    const QPixmap icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    VersionDialog dialog(
        VersionDialog::StandardTemplate(caption, icon, programName, description, linkControl), parent);
    dialog.DoModal();
}

} // namespace AboutBox
