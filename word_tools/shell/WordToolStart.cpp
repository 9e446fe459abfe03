// Start-up steps that the word list maker and the word list viewer share.
#include "word_tools/shell/WordToolStart.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/ui/QtTranslations.h"
#include "word_tools/shell/MessageBox.h"
#include "word_tools/shell/RecentFileList.h"
#include "word_tools/shell/SingleDocumentFrame.h"

#include <QApplication>
#include <QTranslator>

namespace WordToolStart {

// Does the start-up work that comes before the event loop. Prepare goes first and fills the
// translator and recent-file list that its caller owns. The caller then builds its document and
// frame, and OpenFirstDocument gives that frame something to show. A false from either call leaves
// the frame unshown.
std::u16string ProgramFolder() {
    return FilePath(GetProgramPath()).GetDirectory();
}

std::u16string CommandLineFile(const QStringList& arguments) {
    // Element 0 is the program's own name, so at(1) needs at least two elements.
    if (arguments.size() < 2) {
        return std::u16string();
    }
    return arguments.at(1).toStdU16String();
}

bool Prepare(QApplication& application, const QString& name, const std::u16string& profileFile,
             RecentFileList& recentFiles, std::unique_ptr<QTranslator>& translator) {
    QApplication::setApplicationName(name);
    if (!SetupTextCodes()) {
        ShowMessageBox(kStartupFailureText, QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    translator = LoadQtJapanese(application);
    const std::u16string folder = ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    // The path must be set before ReadList, which reads the list from this profile. The folder
    // already ends in "/", so "C:/tools/" and "Mirrin_u.ini" join directly.
    ApplicationProfile::GetInstance().SetPath(folder + profileFile);
    recentFiles.ReadList();
    return true;
}

bool OpenFirstDocument(SingleDocumentFrame& frame) {
    const std::u16string file = CommandLineFile(QApplication::arguments());
    if (!file.empty() ? !frame.OpenDocumentFile(file) : !frame.OnFileNew()) {
        return false;
    }
    frame.show();
    return true;
}

} // namespace WordToolStart
