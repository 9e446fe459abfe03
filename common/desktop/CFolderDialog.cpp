// The folder picker: the user chooses a folder, which becomes the process's current directory.
#include "common/desktop/CFolderDialog.h"

#include "platform/Utf8.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <unistd.h>

CFolderDialog::CFolderDialog(std::u16string title) : title_(std::move(title)) {}

int CFolderDialog::DoModal() {
    std::u16string chosen;
    {
        QFileDialog dialog(nullptr, QString::fromStdU16String(title_), QDir::currentPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted) {
            const QStringList folders = dialog.selectedFiles();
            if (!folders.isEmpty()) {
                chosen = QDir(folders.first()).absolutePath().toStdU16String();
            }
        }
    }
    path_ = chosen;
    if (path_.empty()) {
        return 2;
    }
    if (::chdir(ToUtf8(path_).c_str()) != 0) {
        // A listed folder that cannot be entered (no search permission) is still the user's
        // choice: the caller gets its path and the current directory stays where it was.
    }
    return 1;
}

std::u16string CFolderDialog::GetPath() const {
    if (path_.empty() || path_.back() == u'/' || path_.back() == u'\\') {
        return path_;
    }
    return path_ + u'/';
}
