// The peer-session part of an application: hosting, searching, joining and session messages.
#include "common/framework/DirectPlay.h"

void DirectPlay::Init(const DirectXConfig& config) {
    const auto& record = ConfigRecord<DirectPlayConfig>(config, u"DirectPlay");
    applicationGuid = record.applicationGuid;
    maxPlayers = record.maxPlayers;
    Initialize();
}

void DirectPlay::Release() {
    Close();
}

void DirectPlay::Initialize() {}

void DirectPlay::Close() {}
