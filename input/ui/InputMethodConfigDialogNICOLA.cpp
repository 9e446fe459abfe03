// The thumb-key dialog of the NICOLA settings, with its one-key capture.
#include "input/ui/InputMethodConfigDialogNICOLA.h"

#include "platform/ScanCodeTable.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows two thumb-key codes and replaces them with keys pressed by the user. A setting button
// starts a capture for its side; the event filter on the application turns the next usable key
// press into a code, and FinishCapture stores it and refreshes the texts. `capture_` links these
// steps and also blocks OK while a key is awaited. Codes go into the public fields at capture
// time, before OK, so after a cancel these may already differ from what the caller set.
QLineEdit* MakeCodeText(const char* objectName, QWidget* parent) {
    auto* text = new QLineEdit(parent);
    text->setObjectName(QString::fromLatin1(objectName));
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    return text;
}

} // namespace

CInputMethodConfigDialogNICOLA::CInputMethodConfigDialogNICOLA(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("NICOLA設定"));
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(QStringLiteral("親指キー"), this);
    auto* grid = new QGridLayout(box);
    leftText_ = MakeCodeText("1079", box);
    rightText_ = MakeCodeText("1080", box);
    leftButton_ = new QPushButton(QStringLiteral("設定(&L)"), box);
    leftButton_->setObjectName(QStringLiteral("1081"));
    rightButton_ = new QPushButton(QStringLiteral("設定(&R)"), box);
    rightButton_->setObjectName(QStringLiteral("1082"));
    grid->addWidget(new QLabel(QStringLiteral("左親指シフトキー"), box), 0, 0);
    grid->addWidget(leftText_, 0, 1);
    grid->addWidget(leftButton_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("右親指シフトキー"), box), 1, 0);
    grid->addWidget(rightText_, 1, 1);
    grid->addWidget(rightButton_, 1, 2);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(leftButton_, &QPushButton::clicked, this, [this] { StartCapture(Capture::Left); });
    connect(rightButton_, &QPushButton::clicked, this, [this] { StartCapture(Capture::Right); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The program's key events reach the dialog through this filter for as long as it exists.
    qApp->installEventFilter(this);
}

// The filter is taken out before the base destructors run, so no event reaches a partly destroyed
// dialog.
CInputMethodConfigDialogNICOLA::~CInputMethodConfigDialogNICOLA() {
    qApp->removeEventFilter(this);
}

int CInputMethodConfigDialogNICOLA::DoModal() {
    // The caller sets the codes after construction, so the texts are filled here, with no capture
    // pending from an earlier run.
    capture_ = Capture::None;
    ShowCodes();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CInputMethodConfigDialogNICOLA::accept() {
    // The OK button's click arrives here through the virtual call, so a mouse click cannot confirm
    // while a side still waits for its key.
    if (IsCapturing()) {
        return;
    }
    QDialog::accept();
}

void CInputMethodConfigDialogNICOLA::reject() {
    capture_ = Capture::None;
    QDialog::reject();
}

void CInputMethodConfigDialogNICOLA::StartCapture(Capture side) {
    if (IsCapturing()) {
        return; // one capture at a time
    }
    capture_ = side;
    (side == Capture::Left ? leftText_ : rightText_)->setText(QStringLiteral("キーを押してください"));
}

// Ending the capture re-enables OK and both setting buttons, and ShowCodes then replaces the
// prompt with the number. If no capture is running, neither code changes.
void CInputMethodConfigDialogNICOLA::FinishCapture(int code) {
    if (capture_ == Capture::Left) {
        leftThumbKey = code;
    } else if (capture_ == Capture::Right) {
        rightThumbKey = code;
    }
    capture_ = Capture::None;
    ShowCodes();
}

void CInputMethodConfigDialogNICOLA::ShowCodes() {
    leftText_->setText(QString::number(leftThumbKey));
    rightText_->setText(QString::number(rightThumbKey));
}

// A key event may reach the filter on a window object first, which is not a QWidget. That one
// passes through and is handled once it arrives at the dialog or a widget inside it.
bool CInputMethodConfigDialogNICOLA::IsOurs(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

bool CInputMethodConfigDialogNICOLA::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return QDialog::eventFilter(watched, event);
    }
    // The filter sees the key events of the whole application, so those for other windows, or
    // while this dialog is hidden, must go on untouched.
    if (!isVisible() || !IsOurs(watched)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Tested before the capture, so Esc can never become a thumb key.
    if (key->key() == Qt::Key_Escape) {
        return false; // Esc goes on and cancels the dialog
    }
    if (type == QEvent::KeyPress && IsCapturing()) {
        const int code = platform::KeyCodeFromNativeScanCode(key->nativeScanCode());
        // A key without a code leaves the capture waiting for another press.
        if (code != 0) {
            FinishCapture(code);
        }
    }
    // Swallowing the event keeps a captured Space or Enter from pressing the focused button.
    // Releases are swallowed too, including that of the key just captured.
    return true;
}
