// The open and save file dialogs.
#include "common/foundation/ui/FileDialog.h"

#include "common/foundation/SystemPath.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// "Description\0pattern;pattern\0...\0" to Qt's "Description (pattern pattern)" filters. The
// description is shown as given.
QStringList NameFilters(const std::u16string& filter) {
    QStringList parts;
    size_t start = 0;
    // Each round cuts out one NUL-ended part. For u"Score Files(*.qk)\0*.qk\0\0" the parts start
    // at 0 and 18, then start is 23, where the closing NUL gives an empty part and ends the loop.
    // A list without its last NUL also works, since the final part then runs to the end of the
    // string.
    while (start < filter.size()) {
        const size_t end = filter.find(u'\0', start);
        const size_t stop = end == std::u16string::npos ? filter.size() : end;
        if (stop == start) {
            break; // the closing NUL of the list
        }
        parts.append(QString::fromStdU16String(filter.substr(start, stop - start)));
        start = stop + 1;
    }
    QStringList filters;
    // Parts are taken two at a time; a description left without patterns at the end is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // Taken literally, "*.*" would demand a dot in the name and hide files without an
            // extension.
            if (pattern == QStringLiteral("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

} // namespace

FileDialog::FileDialog(QWidget* owner, std::u16string filter, std::u16string defaultExtension,
                       std::u16string initialDirectory, bool open)
    : owner_(owner), filter_(std::move(filter)), defaultExtension_(std::move(defaultExtension)),
      initialDirectory_(std::move(initialDirectory)), open_(open) {}

int FileDialog::DoModal() {
    QFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the pattern list that NameFilters appends in brackets out of the displayed filter, so
    // only the description shows.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile also accepts a typed name that does not exist, even in the open dialog, so a result
    // of 1 does not prove that the file is there.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!defaultExtension_.empty()) {
        dialog.setDefaultSuffix(QString::fromStdU16String(defaultExtension_));
    }
    if (!initialDirectory_.empty()) {
        dialog.setDirectory(QString::fromStdString(ToSystemPath(initialDirectory_)));
    }
    // Cancelling leaves pathName_ untouched: after an earlier successful call it still holds that
    // earlier choice.
    if (dialog.exec() != QDialog::Accepted) {
        return 2;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return 2;
    }
    pathName_ = chosen.first().toStdU16String();
    return 1;
}
