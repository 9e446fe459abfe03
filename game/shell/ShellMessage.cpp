// Message boxes of the game shell's dialogs, and the guard that keeps a handler's failure inside
// its dialog.
#include "game/shell/ShellMessage.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"

#include <QMessageBox>
#include <QString>

#include <exception>

void ShowShellMessage(QWidget* owner, const std::u16string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdU16String(kShellMessageCaption),
                    QString::fromStdU16String(text), QMessageBox::Ok, owner);
    box.exec();
}

void RunHandler(QWidget* owner, const std::function<void()>& handler) {
    std::u16string failure;
    try {
        handler();
        return;
    } catch (const myexception& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = FromUtf8(e.what());
    }
    LOG_LINE(kLogFailure, u"ダイアログの処理に失敗[" + failure + u"]");
    ShowShellMessage(owner, failure);
}
