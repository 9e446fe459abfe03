// A small program that shows the keyboard chart of one input method beside a stand-in game window
// on a real display, so a test can photograph it and type at it. Arguments: the method id (0 to
// 4) and the chart's x and y. It runs until it is stopped.
#include "common/foundation/Point.h"
#include "common/foundation/TextCodeSetup.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CKeyArrayDialog.h"
#include "input/InputMethodManager.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4 || !SetupTextCodes()) {
        std::fprintf(stderr, "usage: key_array_probe <method id> <x> <y>\n");
        return 2;
    }
    const int id = std::atoi(argv[1]);
    PellumConfig* config = PellumConfig::GetInstance();
    int status = 0;
    {
        InputMethod* method = InputMethodManager::GetInstance()->FindFactoryOrDefault(id)->Create();
        const auto builder = method->CreateAutomatonBuilder();
        builder->Init(config->GetInputMethodCustom(method->GetId()));

        QWidget game;
        game.setWindowTitle(QStringLiteral("Quellan"));
        game.setGeometry(0, 0, 640, 480);
        game.show();
        CKeyArrayDialog chart(&game);
        chart.Show(*builder, Point(std::atoi(argv[2]), std::atoi(argv[3])));
        std::printf("shown %d\n", method->GetId());
        std::fflush(stdout);
        status = application.exec();
    }
    PellumConfig::DeleteInstance();
    return status;
}
