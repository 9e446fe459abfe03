// The replay viewer Olvane: lists the replays of a folder and plays one in the game.
#include "replay_viewer/COlvaneApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    COlvaneApp olvane;
    if (!olvane.InitInstance(application)) {
        return 1;
    }
    return application.exec();
}
