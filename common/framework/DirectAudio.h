// The audio part of an application: music segments and sound buffers.
#pragma once

#include "common/framework/DirectX.h"

// The audio of one window. Init creates the music and sound devices through Create; Release
// releases them through Destroy; both call through the table so that an override runs. Init and
// Release run on the user-interface thread.
class DirectAudio : public DirectX {
public:
    DirectAudio() = default;
    ~DirectAudio() override = default;

    // Logs "DirectAudio: DirectAudio 初期化開始", calls Create, logs "DirectAudio: DirectAudio
    // 初期化終了". The DirectAudioConfig has no fields. Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectAudio: DirectAudio 解放開始", calls Destroy, logs "DirectAudio: DirectAudio 解放終了".
    void Release() override;

    // Creates the music engine and the sound device and loads the owner's sounds.
    // Throws DirectX::init_error.
    virtual void Create();

    // Stops and releases every sound and both devices; never throws.
    virtual void Destroy();
};
