// The Direct3D part of an application: one rendering device for the window, fastest kind first.
#pragma once

#include "common/framework/DirectX.h"
#include "platform/Direct3D8.h"

#include <cstdint>
#include <memory>

// Creates the Direct3D object and one device for the window (a hardware device with hardware
// vertex processing, else with software vertex processing, else the reference device) and
// releases them again. Direct3D here is a stand-in that creates nothing and reports success or the
// failure chosen with SetStandInOutcomes. A derived class that renders uses the hooks OnCreated
// and OnDestroying and the protected direct3D and device. Create and Destroy run on the
// user-interface thread; the device is made for multithreaded use.
class Direct3D : public DirectX {
public:
    Direct3D() = default;
    ~Direct3D() override = default;

    // Copies the Direct3DConfig, then calls Create and OnCreated (through the table). Throws what
    // Create throws.
    void Init(const DirectXConfig& config) override;

    // Calls Destroy (through the table). Never throws.
    void Release() override;

    // Creates the object and the device. Failures are logged at level 1 and thrown as
    // DirectX::init_error with common message 117; the object made before a failure stays.
    virtual void Create();

    // Calls OnDestroying, then releases the device and the object (each if there is one).
    virtual void Destroy();

    // Hooks for a derived class: after Create, before Destroy releases anything. Empty here.
    virtual void OnCreated() {}
    virtual void OnDestroying() {}

    // Chooses what the stand-in reports from the next Create on (success everywhere by default).
    void SetStandInOutcomes(const platform::Direct3D8::Outcomes& outcomes) { outcomes_ = outcomes; }

protected:
    // The configuration, copied by Init.
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;

    // Owned here; none before Create and after Destroy.
    std::unique_ptr<platform::Direct3D8> direct3D;
    std::unique_ptr<platform::Direct3D8::Device> device;

private:
    platform::Direct3D8::Outcomes outcomes_;
};
