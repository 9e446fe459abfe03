// The Direct3D part of an application: one rendering device for the window, fastest kind first.
#include "common/framework/Direct3D.h"

#include "platform/LogWriter.h"

// Copies the configured display settings, builds the Direct3D object and then tries up to three
// kinds of device until one is created. Init runs Create first and OnCreated last, so the hook
// finds a finished device and is skipped when Create throws. Release goes through Destroy, which
// gives a derived class its turn before anything is let go.
void Direct3D::Init(const DirectXConfig& config) {
    const auto& record = ConfigRecord<Direct3DConfig>(config, u"Direct3D");
    fullScreen = record.fullScreen;
    width = record.width;
    height = record.height;
    refreshRate = record.refreshRate;
    Create();
    OnCreated();
}

void Direct3D::Release() {
    Destroy();
}

void Direct3D::Create() {
    direct3D = platform::Direct3D8::Create(platform::D3D_SDK_VERSION, outcomes_);
    if (direct3D == nullptr) {
        LogAndThrow(u"Direct3D8 の作成に失敗", init_error(FailureText(117, u"Direct3DCreate8")));
    }
    LOG_LINE(kLogStep, u"Direct3D8 を作成成功");

    platform::D3DPresentParameters parameters;
    parameters.backBufferWidth = static_cast<uint32_t>(width);
    parameters.backBufferHeight = static_cast<uint32_t>(height);
    if (fullScreen) {
        parameters.backBufferFormat = platform::D3DFMT_R5G6B5;
        parameters.windowed = false;
        parameters.swapEffect = platform::D3DSWAPEFFECT_FLIP;
        parameters.fullScreenRefreshRate = static_cast<uint32_t>(refreshRate);
    } else {
        // In a window the back buffer takes the desktop's current pixel format, because a windowed
        // Direct3D 8 back buffer has to match the display mode. Full screen sets a mode of its
        // own, so it can fix a 16-bit format and a refresh rate.
        platform::D3DDisplayMode mode;
        const platform::Result result = direct3D->GetAdapterDisplayMode(0, mode);
        if (platform::Failed(result)) {
            FailCall<init_error>(u"GetAdapterDisplayMode に失敗", 117, u"GetAdapterDisplayMode", result);
        }
        parameters.backBufferFormat = mode.format;
        parameters.windowed = true;
        parameters.swapEffect = platform::D3DSWAPEFFECT_DISCARD;
    }
    parameters.backBufferCount = 1;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = platform::D3DFMT_D24S8;

    // Fastest first; only the kind that succeeds is logged.
    const struct {
        platform::D3DDevType type;
        uint32_t vertexProcessing;
        const char16_t* success;
    } tries[] = {
        {platform::D3DDevType::Hal, platform::D3DCREATE_HARDWARE_VERTEXPROCESSING, u"CreateDevice T&L HAL"},
        {platform::D3DDevType::Hal, platform::D3DCREATE_SOFTWARE_VERTEXPROCESSING, u"CreateDevice HAL"},
        {platform::D3DDevType::Ref, platform::D3DCREATE_SOFTWARE_VERTEXPROCESSING, u"CreateDevice HEL"},
    };
    platform::Result result = platform::S_OK;
    for (const auto& attempt : tries) {
        result = direct3D->CreateDevice(0, attempt.type, GetHWnd(),
                                        attempt.vertexProcessing | platform::D3DCREATE_MULTITHREADED,
                                        parameters, device);
        if (platform::Succeeded(result)) {
            LOG_LINE(kLogStep, attempt.success);
            return;
        }
    }
    // result holds the last attempt's code here: when all three kinds fail, the error carries the
    // reference device's failure, and the two earlier ones are not reported.
    FailCall<init_error>(u"CreateDevice に失敗", 117, u"CreateDevice", result);
}

// May run after a Create that threw, so an override of OnDestroying must cope with an empty device
// or direct3D. The device goes before the object that made it.
void Direct3D::Destroy() {
    OnDestroying();
    device.reset();
    direct3D.reset();
}
