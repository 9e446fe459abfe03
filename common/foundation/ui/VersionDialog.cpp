// The programs' about box: a modal dialog whose one static text is a link to the maker's web page.
#include "common/foundation/ui/VersionDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Builds an about box from a template function and turns one of its child widgets into a clickable
// link. The constructor runs the template first and then finds the link by object name, so
// LinkControlID must be set before construction and match the name the template gave. From then on
// an event filter on that widget paints the link and opens its address, reading the shared static
// texts afresh for each event.
VersionDialog::Template VersionDialog::StandardTemplate(const std::u16string& caption, const QPixmap& icon,
                                                        const std::u16string& name,
                                                        const std::u16string& description, int linkControl) {
    // Captures the arguments by copy, so the template may run after they are gone; LinkText is
    // static and is read only when the template runs.
    return [=](QDialog& dialog) {
        dialog.setWindowTitle(QString::fromStdU16String(caption));
        auto* picture = new QLabel(&dialog);
        picture->setPixmap(icon);
        auto* title = new QLabel(QString::fromStdU16String(name), &dialog);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        title->setFont(bold);
        auto* what = new QLabel(QString::fromStdU16String(description), &dialog);
        // The link's own text is never drawn; it only gives the control the size of the link.
        auto* link = new QLabel(QString::fromStdU16String(LinkText), &dialog);
        link->setObjectName(QString::number(linkControl));
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("1"));
        ok->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

        auto* texts = new QVBoxLayout;
        texts->addWidget(title);
        texts->addWidget(what);
        texts->addWidget(link);
        auto* top = new QHBoxLayout;
        top->addWidget(picture, 0, Qt::AlignTop);
        top->addSpacing(12);
        top->addLayout(texts, 1);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(top);
        layout->addWidget(buttons);
        // Ties the dialog to its layout's size hint, so the user cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    };
}

VersionDialog::VersionDialog(const Template& dialogTemplate, QWidget* parent) : QDialog(parent) {
    if (dialogTemplate) {
        dialogTemplate(*this);
    }
    OnInitDialog();
}

VersionDialog::~VersionDialog() {
    if (link_) {
        // The child widgets are deleted later, by the base destructor, so the link normally still
        // exists here; the QPointer is null if it was deleted earlier.
        link_->removeEventFilter(this);
    }
}

int VersionDialog::DoModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}

bool VersionDialog::OnInitDialog() {
    // The number is matched as decimal text: an ID of 1005 finds the child named "1005".
    link_ = findChild<QWidget*>(QString::number(LinkControlID));
    if (link_) {
        link_->setCursor(Qt::PointingHandCursor);
        link_->installEventFilter(this);
    }
    return true;
}

bool VersionDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, which keeps the label from painting its own text over
    // the link.
    if (link_ && watched == link_.data() && LinkEvent(*link_, *event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool VersionDialog::LinkEvent(QWidget& link, QEvent& event) {
    switch (event.type()) {
    case QEvent::Paint: {
        QPainter painter(&link);
        QFont font = link.font();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(QColor(0, 0, 255));
        // substr stops at the end of the string: 20 characters give the first 13, while 5 give all
        // 5.
        const QString text = QString::fromStdU16String(LinkText.substr(0, kLinkLength));
        painter.drawText(link.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A double click's second press arrives as its own event: each press opens once.
        if (static_cast<QMouseEvent&>(event).button() == Qt::LeftButton) {
            QDesktopServices::openUrl(QUrl(QString::fromStdU16String(LinkURL)));
            return true;
        }
        // Other buttons fall through to the label's normal handling.
        return false;
    default:
        return false;
    }
}
