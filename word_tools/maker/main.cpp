// Tessik, the word list maker: the program's entry.
#include "word_tools/maker/Tessik.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CTessikApp tessik;
    if (!tessik.InitInstance(application)) {
        return 1;
    }
    const int result = QApplication::exec();
    tessik.ExitInstance();
    return result;
}
