// The modal dialog "認証" that asks for an ID and a password for the HTTP client.
#include "common/foundation/ui/HTTPAuthorizationDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Dialog units of the dialog's font: a quarter of the average character width across, an eighth
// of the line height down.
class DialogUnits {
public:
    explicit DialogUnits(const QWidget& widget) : metrics_(widget.font()) {}
    int X(int units) const { return units * metrics_.averageCharWidth() / 4; }
    int Y(int units) const { return units * metrics_.height() / 8; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

private:
    QFontMetrics metrics_;
};

} // namespace

CHTTPAuthorizationDialog::CHTTPAuthorizationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("認証"));
    const DialogUnits du(*this);

    // Created in tab order.
    realmLabel_ = new QLabel(QStringLiteral("Input ID and Password"), this);
    realmLabel_->setObjectName(QString::number(kRealmText));
    realmLabel_->setTextFormat(Qt::PlainText);
    auto* idLabel = new QLabel(QStringLiteral("ID(&I)"), this);
    idEdit_ = new QLineEdit(this);
    idEdit_->setObjectName(QString::number(kIdEdit));
    idLabel->setBuddy(idEdit_);
    auto* passwordLabel = new QLabel(QStringLiteral("PassWord(&P)"), this);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QString::number(kPasswordEdit));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(passwordEdit_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The labels' boxes hold their whole texts in whatever font the desktop gives; the edits keep
    // their distance from the labels' right edge, and the dialog widens by as much as they move.
    const auto placeLabel = [&du](QLabel* label, int x, int y, int width, int height) {
        QRect box = du.Rect(x, y, width, height);
        const QSize text = label->sizeHint();
        box.setSize(box.size().expandedTo(text));
        label->setGeometry(box);
    };
    placeLabel(realmLabel_, 14, 8, 160, 8);
    placeLabel(idLabel, 20, 24, 16, 8);
    placeLabel(passwordLabel, 18, 46, 42, 8);
    const int labelsEnd = std::max(idLabel->geometry().right(), passwordLabel->geometry().right()) + 1;
    const int shift = std::max(0, labelsEnd + du.X(5) - du.X(65));
    idEdit_->setGeometry(du.Rect(65, 20, 98, 14).translated(shift, 0));
    passwordEdit_->setGeometry(du.Rect(65, 44, 100, 14).translated(shift, 0));
    ok->setGeometry(du.Rect(34, 70, 50, 14).translated(shift / 2, 0));
    cancel->setGeometry(du.Rect(102, 70, 50, 14).translated(shift / 2, 0));
    setFixedSize(du.X(187) + shift, du.Y(91));
}

CHTTPAuthorizationDialog::~CHTTPAuthorizationDialog() = default;

int CHTTPAuthorizationDialog::DoModal() {
    DoDataExchange(false);
    idEdit_->setFocus();
    if (exec() != QDialog::Accepted) {
        return 2;
    }
    DoDataExchange(true);
    return 1;
}

void CHTTPAuthorizationDialog::DoDataExchange(bool save) {
    if (save) {
        id_ = idEdit_->text().toStdU16String();
        password_ = passwordEdit_->text().toStdU16String();
        return;
    }
    idEdit_->setText(QString::fromStdU16String(id_));
    passwordEdit_->setText(QString::fromStdU16String(password_));
    realmLabel_->setText(QString::fromStdU16String(realm_));
}

bool CHTTPAuthorizationDialog::Authorize(const std::u16string& realm, std::u16string& id,
                                         std::u16string& password) {
    realm_ = realm;
    if (DoModal() != 1) {
        return false;
    }
    id = id_;
    password = password_;
    return true;
}
