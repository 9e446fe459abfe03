// The program around the engine when there is none.
#include "game/core/GameShellNull.h"

#include "platform/LogWriter.h"

void GameShellNull::ShowMessage(const std::u16string& text) {
    LOG_LINE(kLogStep, u"Application: " + text);
}
