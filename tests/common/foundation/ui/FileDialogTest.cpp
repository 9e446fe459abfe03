// The file dialogs: filters, initial folder, default extension, OK and Cancel.
#include "common/foundation/ui/FileDialog.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

using namespace std::string_literals;

namespace {

// Runs `act` on the file dialog once it is showing.
void WhenShown(std::function<void(QFileDialog&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}

} // namespace

TEST(FileDialog, OpensInTheInitialFolderWithTheFiltersAndGivesTheChosenPath) {
    TempDir dir;
    TempDir::WriteFile(dir / "score.qk", "x");
    QStringList filters;
    QString directory;
    WhenShown([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        directory = dialog.directory().absolutePath();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        dialog.selectFile(QString::fromStdString(dir / "score.qk"));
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
    WhenShown([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.selectFile(QString::fromStdString(dir / "new"));
        static_cast<QDialog&>(dialog).accept(); // as the OK button does
    });
    FileDialog save(nullptr, u"Word Files(*.txt)\0*.txt\0\0"s, u"txt", FromUtf8(dir.Path().string()), false);
    EXPECT_EQ(save.DoModal(), 1);
    EXPECT_EQ(ToUtf8(save.GetPathName()), dir / "new.txt");

    WhenShown([](QFileDialog& dialog) { dialog.reject(); });
    FileDialog cancelled(nullptr, u"Sound Files(*.wav)\0*.wav\0\0"s, u"wav", u".", true);
    EXPECT_EQ(cancelled.DoModal(), 2);
    EXPECT_EQ(cancelled.GetPathName(), u"");
}
