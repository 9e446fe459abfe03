// Qt's own Japanese texts for the programs' standard dialogs and buttons.
#pragma once

#include <memory>

class QCoreApplication;
class QTranslator;

// Loads Qt's own Japanese texts (the words of the standard dialogs and buttons) from the
// translations that Debian's qt6-translations-l10n installs, and installs them into
// `application`. Null, with Qt's English texts left in place, when they are not there. Keep the
// result for the whole run. User-interface thread only.
std::unique_ptr<QTranslator> LoadQtJapanese(QCoreApplication& application);
