// The display part of an application: the back surface the program draws into, and presenting it.
#pragma once

#include "common/framework/DirectX.h"

#include <cstdint>

// The display device of one window. Init copies the configuration and creates the device through
// Create; Release destroys it through Destroy. Both call through the table, so an override in a
// derived class runs. Creation and destruction run on the user-interface thread; Clear runs on
// the draw thread when it starts.
class DirectDraw : public DirectX {
public:
    DirectDraw() = default;
    ~DirectDraw() override = default;

    // Logs "DirectDraw: DirectDraw 初期化開始", copies the DirectDrawConfig, calls Create, logs
    // "DirectDraw: DirectDraw 初期化終了". Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectDraw: DirectDraw 解放開始", calls Destroy, logs "DirectDraw: DirectDraw 解放終了".
    void Release() override;

    // Creates the display device, its primary and back surfaces for the configured mode.
    // Throws DirectX::init_error.
    virtual void Create();

    // Brings both buffers of the display to black; a program overrides it to redraw instead.
    // Throws DirectX::exec_error.
    virtual void Clear();

    // Releases every surface and the device; does nothing harmful on a part never created.
    virtual void Destroy();

protected:
    // The configuration, copied by Init.
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};
