// Qt's own Japanese texts for the programs' standard dialogs and buttons.
#include "common/foundation/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Looks up Qt's own Japanese catalogue and hooks it into the application, leaving the caller to
// own the translator.
std::unique_ptr<QTranslator> LoadQtJapanese(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    // The application stores only the raw pointer; destroying the returned object takes the texts
    // away again.
    application.installTranslator(translator.get());
    return translator;
}
