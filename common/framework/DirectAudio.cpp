// The audio part of an application: music segments and sound buffers.
#include "common/framework/DirectAudio.h"

#include "common/foundation/LogWriter.h"

void DirectAudio::Init(const DirectXConfig& config) {
    LOG_LINE(2, u"DirectAudio: DirectAudio 初期化開始");
    ConfigRecord<DirectAudioConfig>(config, u"DirectAudio");
    Create();
    LOG_LINE(2, u"DirectAudio: DirectAudio 初期化終了");
}

void DirectAudio::Release() {
    LOG_LINE(2, u"DirectAudio: DirectAudio 解放開始");
    Destroy();
    LOG_LINE(2, u"DirectAudio: DirectAudio 解放終了");
}

void DirectAudio::Create() {}

void DirectAudio::Destroy() {}
