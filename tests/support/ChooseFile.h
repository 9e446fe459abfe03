// Chooses a file or folder in a shown (non-native) QFileDialog as a user would.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

// Opens the folder of `path` and types `path` into the dialog's name box. QFileDialog::selectFile()
// alone leaves the name box as it is while the box has the keyboard focus, which a shown dialog
// gives it at some moment of its own: the dialog would then answer with its folder, or stay open.
inline void ChooseFile(QFileDialog& dialog, const QString& path) {
    dialog.selectFile(path);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); name != nullptr) {
        name->setText(path);
    }
}
