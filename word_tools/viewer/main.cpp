// Mirrin, the word list viewer: the program's entry.
#include "word_tools/viewer/Mirrin.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CMirrinApp mirrin;
    if (!mirrin.InitInstance(application)) {
        return 1;
    }
    const int result = QApplication::exec();
    mirrin.ExitInstance();
    return result;
}
