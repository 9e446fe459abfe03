// The Direct3D 8 stand-in: an object and devices that create nothing but report success or a
// failure their owner chose.
#pragma once

#include "platform/ResultCode.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

namespace platform {

// The one SDK version the stand-in answers.
constexpr uint32_t D3D_SDK_VERSION = 220;

enum class D3DDevType : uint32_t { Hal = 1, Ref = 2 };

// Behaviour flags of CreateDevice.
constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// Surface formats and swap effects the device part uses.
constexpr uint32_t D3DFMT_UNKNOWN = 0;
constexpr uint32_t D3DFMT_X8R8G8B8 = 22;
constexpr uint32_t D3DFMT_R5G6B5 = 23;
constexpr uint32_t D3DFMT_D24S8 = 75;
constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DSWAPEFFECT_FLIP = 2;

// A display mode; the stand-in knows no display and reports sizes 0 in 32-bit colour.
struct D3DDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t format = D3DFMT_UNKNOWN;
};

// How a device presents; every field not set is zero.
struct D3DPresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = D3DFMT_UNKNOWN;
    uint32_t backBufferCount = 0;
    uint32_t swapEffect = 0;
    Window* deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    uint32_t autoDepthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t fullScreenRefreshRate = 0;
};

// The Direct3D object of the stand-in. Owned by its creator through std::unique_ptr; devices it
// creates are owned by their caller and must be freed before it. Not shared between threads.
class Direct3D8 final {
public:
    // What the stand-in reports. Every call succeeds unless its outcome is set to a failure code.
    struct Outcomes {
        bool createFails = false;  // Create gives no object
        Result displayMode = S_OK; // GetAdapterDisplayMode
        Result halHardware = S_OK; // CreateDevice: hardware device, hardware vertex processing
        Result halSoftware = S_OK; // CreateDevice: hardware device, software vertex processing
        Result reference = S_OK;   // CreateDevice: reference device
    };

    // A device that renders nothing; it remembers how it was created.
    class Device final {
    public:
        Device(D3DDevType type, uint32_t behaviour, const D3DPresentParameters& parameters)
            : type_(type), behaviour_(behaviour), parameters_(parameters) {}
        D3DDevType Type() const { return type_; }
        uint32_t Behaviour() const { return behaviour_; }
        const D3DPresentParameters& Parameters() const { return parameters_; }

    private:
        D3DDevType type_;
        uint32_t behaviour_;
        D3DPresentParameters parameters_;
    };

    explicit Direct3D8(const Outcomes& outcomes) : outcomes_(outcomes) {}

    // The object, or null when the outcomes say creation fails or the SDK version is not 220.
    static std::unique_ptr<Direct3D8> Create(uint32_t sdkVersion, const Outcomes& outcomes);

    // The current mode of adapter 0 (the default adapter); D3DERR_INVALIDCALL for another adapter.
    Result GetAdapterDisplayMode(uint32_t adapter, D3DDisplayMode& mode) const;

    // A device of `type` on adapter 0 for the focus window. D3DERR_INVALIDCALL when the adapter is
    // not 0 or the flags ask for neither or both kinds of vertex processing; otherwise the chosen
    // outcome of that device type and vertex processing, with `device` set on success.
    Result CreateDevice(uint32_t adapter, D3DDevType type, Window* focusWindow, uint32_t behaviour,
                        const D3DPresentParameters& parameters, std::unique_ptr<Device>& device) const;

private:
    Outcomes outcomes_;
};

} // namespace platform
