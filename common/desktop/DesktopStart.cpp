// Start-up steps that the desktop programs share: their own folder and Qt's Japanese texts.
#include "common/desktop/DesktopStart.h"

#include "common/foundation/FilePath.h"
#include "platform/Utf8.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <climits>
#include <unistd.h>

namespace DesktopStart {

// Finds the running executable's folder through /proc/self/exe, and separately loads Qt's Japanese
// texts into the application; each reports failure through an empty or null result. A link target
// that fills the whole buffer counts as failure, since readlink truncates silently.
std::u16string ProgramFolder() {
    std::string exe(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) {
        return std::u16string();
    }
    exe.resize(static_cast<std::size_t>(n));
    return FilePath(FromUtf8(exe)).GetDirectory();
}

std::unique_ptr<QTranslator> LoadQtJapanese(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    // The application keeps only a pointer, and destroying the translator uninstalls it, so
    // ownership goes to the caller.
    application.installTranslator(translator.get());
    return translator;
}

} // namespace DesktopStart
