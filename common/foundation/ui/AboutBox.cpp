// The desktop programs' about box: the program's name, what it does and the maker's link.
#include "common/foundation/ui/AboutBox.h"

#include "common/foundation/ui/VersionDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace AboutBox {

void Show(QWidget* parent, const std::u16string& caption, const std::u16string& programName,
          const std::u16string& description, int linkControl, const std::u16string& linkText,
          const std::u16string& linkURL) {
    VersionDialog::LinkControlID = linkControl;
    VersionDialog::LinkText = linkText;
    VersionDialog::LinkURL = linkURL;
    const auto build = [&](QDialog& dialog) {
        dialog.setWindowTitle(QString::fromStdU16String(caption));
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        auto* name = new QLabel(QString::fromStdU16String(programName), &dialog);
        QFont bold = name->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        name->setFont(bold);
        auto* what = new QLabel(QString::fromStdU16String(description), &dialog);
        // The link's own text is never drawn; it only gives the control the size of the link.
        auto* link = new QLabel(QString::fromStdU16String(VersionDialog::LinkText), &dialog);
        link->setObjectName(QString::number(linkControl));
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("1"));
        ok->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

        auto* texts = new QVBoxLayout;
        texts->addWidget(name);
        texts->addWidget(what);
        texts->addWidget(link);
        auto* top = new QHBoxLayout;
        top->addWidget(icon, 0, Qt::AlignTop);
        top->addSpacing(12);
        top->addLayout(texts, 1);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(top);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    };
    VersionDialog dialog(build, parent);
    dialog.DoModal();
}

} // namespace AboutBox
