// The Direct3D 8 stand-in: an object and devices that create nothing but report success or a
// failure their owner chose.
#include "platform/Direct3D8.h"

namespace platform {

// Answers Direct3D calls from a set of outcomes fixed when the object is made. Create yields the
// object, which then reports a display mode and hands out devices. Arguments are checked before
// the outcomes are consulted, and on failure the output arguments stay as they were.
std::unique_ptr<Direct3D8> Direct3D8::Create(uint32_t sdkVersion, const Outcomes& outcomes) {
    if (outcomes.createFails || sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return std::make_unique<Direct3D8>(outcomes);
}

Result Direct3D8::GetAdapterDisplayMode(uint32_t adapter, D3DDisplayMode& mode) const {
    if (adapter != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (Failed(outcomes_.displayMode)) {
        return outcomes_.displayMode;
    }
    mode = D3DDisplayMode{0, 0, 0, D3DFMT_X8R8G8B8};
    return S_OK;
}

Result Direct3D8::CreateDevice(uint32_t adapter, D3DDevType type, Window* focusWindow, uint32_t behaviour,
                               const D3DPresentParameters& parameters,
                               std::unique_ptr<Device>& device) const {
    (void)focusWindow;
    const bool hardware = (behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
    const bool software = (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    // Equal flags mean neither or both were given: 0x60 is refused, while 0x44 counts as hardware.
    if (adapter != 0 || hardware == software) {
        return D3DERR_INVALIDCALL;
    }
    // Stands for types other than Hal, whichever vertex processing was asked for.
    Result result = outcomes_.reference;
    if (type == D3DDevType::Hal) {
        result = hardware ? outcomes_.halHardware : outcomes_.halSoftware;
    }
    if (Succeeded(result)) {
        device = std::make_unique<Device>(type, behaviour, parameters);
    }
    return result;
}

} // namespace platform
