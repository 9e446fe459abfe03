// A small program that shows the folder picker on a real display and prints what it gave, so a
// test can drive the picker with synthetic keys.
#include "common/desktop/CFolderDialog.h"
#include "platform/Utf8.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CFolderDialog picker(u"フォルダの選択");
    const int result = picker.DoModal();
    std::printf("chosen: %d [%s] [%s]\n", result, ToUtf8(picker.GetPath()).c_str(),
                std::filesystem::current_path().c_str());
    return 0;
}
