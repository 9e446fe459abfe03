// The programs' about box: a modal dialog whose one static text is a link to the maker's web page.
#include "common/foundation/ui/VersionDialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

VersionDialog::VersionDialog(const Template& dialogTemplate, QWidget* parent) : QDialog(parent) {
    if (dialogTemplate) {
        dialogTemplate(*this);
    }
    OnInitDialog();
}

VersionDialog::~VersionDialog() {
    if (link_) {
        link_->removeEventFilter(this);
    }
}

int VersionDialog::DoModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}

bool VersionDialog::OnInitDialog() {
    link_ = findChild<QWidget*>(QString::number(LinkControlID));
    if (link_) {
        link_->setCursor(Qt::PointingHandCursor);
        link_->installEventFilter(this);
    }
    return true;
}

bool VersionDialog::eventFilter(QObject* watched, QEvent* event) {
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
        return false;
    default:
        return false;
    }
}
