// Quellan, the typing game: the program's entry.
#include "game/program/CPellumApp.h"
#include "platform/Utf8.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The game's own options are read before the window system takes the arguments it knows.
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(FromUtf8(argv[i]));
    }
    CPellumApp::ParseArguments(arguments);
    QApplication application(argc, argv);
    CPellumApp game;
    if (!game.InitInstance(application)) {
        game.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    game.ExitInstance();
    return result;
}
