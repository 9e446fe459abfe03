// Start-up steps that the desktop programs share: their own folder and Qt's Japanese texts.
#pragma once

#include <memory>
#include <string>

class QCoreApplication;
class QTranslator;

namespace DesktopStart {

// The folder of the running program file with a closing "/"; empty when the program's path
// cannot be had.
std::u16string ProgramFolder();

// Loads Qt's own Japanese texts (the words of the standard dialogs and buttons) from the
// translations that Debian's qt6-translations-l10n installs, and installs them into
// `application`. Null, with Qt's English texts left in place, when they are not there. Keep the
// result for the whole run. User-interface thread only.
std::unique_ptr<QTranslator> LoadQtJapanese(QCoreApplication& application);

} // namespace DesktopStart
