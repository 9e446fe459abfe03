// The lobby program: chat, members, rooms and matches of the typing game on a lobby server.
#include "lobby/LobbyApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CLobbyApp lobby;
    if (!lobby.InitInstance(application)) {
        return 1;
    }
    return application.exec();
}
