// Start-up steps that the word list maker and the word list viewer share.
#pragma once

#include <QStringList>

#include <memory>
#include <string>

class QApplication;
class QTranslator;
class RecentFileList;
class SingleDocumentFrame;

namespace WordToolStart {

// The folder of the running program file with a closing "/"; empty when the program's path
// cannot be had.
std::u16string ProgramFolder();

// The file named on the command line: the first argument after the program's own name that Qt
// left (QCoreApplication::arguments()); empty when there is none.
std::u16string CommandLineFile(const QStringList& arguments);

// The start-up steps before the program's window exists: the program's name `name`, Shift-JIS
// conversion (else the message "起動に失敗しました。"), Qt's Japanese texts (kept in
// `translator`), the profile `profileFile` in the program's folder (no folder: false without a
// message) and the recent-file list read from it. False means the program ends.
bool Prepare(QApplication& application, const QString& name, const std::u16string& profileFile,
             RecentFileList& recentFiles, std::unique_ptr<QTranslator>& translator);

// The file named on the command line opened in `frame`, or a new document when none is named;
// false when that failed. Then the window is shown.
bool OpenFirstDocument(SingleDocumentFrame& frame);

} // namespace WordToolStart
