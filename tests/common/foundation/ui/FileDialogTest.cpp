// The file dialogs: filters, initial folder, default extension, OK and Cancel.
#include "common/foundation/ui/FileDialog.h"
#include "platform/Utf8.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QFileDialog>

using namespace std::string_literals;

TEST(FileDialog, OpensInTheInitialFolderWithTheFiltersAndGivesTheChosenPath) {
    TempDir dir;
    TempDir::WriteFile(dir / "score.qk", "x");
    QStringList filters;
    QString directory;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        directory = dialog.directory().absolutePath();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        ChooseFile(dialog, QString::fromStdString(dir / "score.qk"));
        static_cast<QDialog&>(dialog).accept(); // as the OK button does
    });
    FileDialog dialog(nullptr, u"Score Files(*.qk)\0*.qk\0All Files\0*.*;*.txt\0\0"s, u"qk",
                      FromUtf8(dir.Path().string()) + u"\\.", true);
    EXPECT_EQ(dialog.GetPathName(), u"");
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(ToUtf8(dialog.GetPathName()), dir / "score.qk");
    EXPECT_EQ(filters, (QStringList{"Score Files(*.qk) (*.qk)", "All Files (* *.txt)"}));
    EXPECT_EQ(directory.toStdString(), dir.Path().string());
}

TEST(FileDialog, SaveAddsTheDefaultExtensionAndCancelGivesTwo) {
    TempDir dir;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        ChooseFile(dialog, QString::fromStdString(dir / "new"));
        static_cast<QDialog&>(dialog).accept(); // as the OK button does
    });
    FileDialog save(nullptr, u"Word Files(*.txt)\0*.txt\0\0"s, u"txt", FromUtf8(dir.Path().string()), false);
    EXPECT_EQ(save.DoModal(), 1);
    EXPECT_EQ(ToUtf8(save.GetPathName()), dir / "new.txt");

    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    FileDialog cancelled(nullptr, u"Sound Files(*.wav)\0*.wav\0\0"s, u"wav", u".", true);
    EXPECT_EQ(cancelled.DoModal(), 2);
    EXPECT_EQ(cancelled.GetPathName(), u"");
}
