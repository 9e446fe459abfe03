// The display part of an application: the back surface the program draws into, and presenting it.
#include "common/framework/DirectDraw.h"

#include "common/foundation/LogWriter.h"

void DirectDraw::Init(const DirectXConfig& config) {
    LOG_LINE(2, u"DirectDraw: DirectDraw 初期化開始");
    const auto& record = ConfigRecord<DirectDrawConfig>(config, u"DirectDraw");
    fullScreen = record.fullScreen;
    width = record.width;
    height = record.height;
    refreshRate = record.refreshRate;
    Create();
    LOG_LINE(2, u"DirectDraw: DirectDraw 初期化終了");
}

void DirectDraw::Release() {
    LOG_LINE(2, u"DirectDraw: DirectDraw 解放開始");
    Destroy();
    LOG_LINE(2, u"DirectDraw: DirectDraw 解放終了");
}

void DirectDraw::Create() {}

void DirectDraw::Clear() {}

void DirectDraw::Destroy() {}
