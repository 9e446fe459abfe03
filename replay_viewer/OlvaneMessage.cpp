// The replay viewer's message box.
#include "replay_viewer/OlvaneMessage.h"

// Builds a message box on the stack, blocks in its nested event loop until the user answers, and
// passes on the chosen button.
QMessageBox::StandardButton ShowOlvaneMessage(QWidget* parent, const std::u16string& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    QMessageBox box(icon, QStringLiteral("Olvane"), QString::fromStdU16String(text), buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
