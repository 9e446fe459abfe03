// The word list tools' message box.
#pragma once

#include <QMessageBox>

#include <string>

// Shows `text` modally over the active window, titled with the program's name, and returns the
// button chosen (QMessageBox::StandardButton). User-interface thread only.
int ShowMessageBox(const std::u16string& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                   QMessageBox::Icon icon = QMessageBox::Warning);
