// The word list tools' message box.
#include "word_tools/shell/MessageBox.h"

#include <QApplication>

// Builds a message box and blocks in exec() until it is answered; without an active window it has
// no parent.
int ShowMessageBox(const std::u16string& text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    QMessageBox box(icon, QApplication::applicationName(), QString::fromStdU16String(text), buttons,
                    QApplication::activeWindow());
    return box.exec();
}
