// The replay viewer's message box.
#pragma once

#include <QMessageBox>

#include <string>

class QWidget;

// Shows `text` modally over `parent`, titled "Olvane", and returns the button chosen.
// User-interface thread only.
QMessageBox::StandardButton ShowOlvaneMessage(QWidget* parent, const std::u16string& text,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::Icon icon = QMessageBox::Warning);
