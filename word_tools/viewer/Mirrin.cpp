// The word list viewer program: start-up and the end of the run.
#include "word_tools/viewer/Mirrin.h"

#include "word_tools/shell/WordToolStart.h"
#include "word_tools/viewer/MainFrm.h"
#include "word_tools/viewer/MirrinDoc.h"

#include <QApplication>
#include <QTranslator>

CMirrinApp::CMirrinApp() : recentFiles_(4) {}

CMirrinApp::~CMirrinApp() {
    // The window goes before the document it shows.
    frame_.reset();
    document_.reset();
}

bool CMirrinApp::InitInstance(QApplication& application) {
    if (!WordToolStart::Prepare(application, QStringLiteral("Mirrin"), u"Mirrin_u.ini", recentFiles_,
                                translator_)) {
        return false;
    }
    document_ = std::make_unique<CMirrinDoc>();
    frame_ = std::make_unique<CMainFrame>(*document_, recentFiles_);
    return WordToolStart::OpenFirstDocument(*frame_);
}

void CMirrinApp::ExitInstance() {
    recentFiles_.WriteList();
}
