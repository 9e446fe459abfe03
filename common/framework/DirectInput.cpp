// The keyboard and mouse part of an application: buffered records, key repeat, the input thread.
#include "common/framework/DirectInput.h"

#include "common/foundation/LogWriter.h"

void DirectInput::Init(const DirectXConfig& config) {
    LOG_LINE(2, u"DirectInput: DirectInput 初期化開始");
    bufferSize = ConfigRecord<DirectInputConfig>(config, u"DirectInput").bufferSize;
    Create();
    LOG_LINE(2, u"DirectInput: DirectInput 初期化終了");
}

void DirectInput::Release() {
    LOG_LINE(2, u"DirectInput: DirectInput 解放開始");
    Destroy();
    LOG_LINE(2, u"DirectInput: DirectInput 解放終了");
}

void DirectInput::Acquire() {
    LOG_LINE(3, u"DirectInput: Acquire 成功");
}

void DirectInput::SetKeyboardObserver(KeyboardObserver* observer) {
    keyboardObserver.store(observer);
}

void DirectInput::SetMouseObserver(MouseObserver* observer) {
    mouseObserver.store(observer);
}

void DirectInput::Create() {}

void DirectInput::Destroy() {}
