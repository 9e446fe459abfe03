// The Direct3D part on the stand-in device: the order of device kinds, failures and their texts.
#include "common/framework/Direct3D.h"

#include "common/foundation/CommonMessage.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class TestDirect3D final : public Direct3D {
public:
    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    void OnCreated() override { hooks.push_back("OnCreated"); }
    void OnDestroying() override { hooks.push_back("OnDestroying"); }

    bool HasObject() const { return direct3D != nullptr; }
    const platform::Direct3D8::Device* GetDevice() const { return device.get(); }

    std::vector<std::string> hooks;
};

using platform::D3DDevType;
// Hardware and software attempts share the multithreaded flag. The test compares the whole
// behaviour value, so losing that flag fails it as surely as a wrong processing mode.
constexpr uint32_t kHardware =
    platform::D3DCREATE_HARDWARE_VERTEXPROCESSING | platform::D3DCREATE_MULTITHREADED;
constexpr uint32_t kSoftware =
    platform::D3DCREATE_SOFTWARE_VERTEXPROCESSING | platform::D3DCREATE_MULTITHREADED;
constexpr platform::Result kNotAvailable = platform::D3DERR_NOTAVAILABLE;

// Feeds scripted results to Init and compares log, error text, device and hooks. A failed attempt
// followed by a successful one leaves no log line, so the single CreateDevice line names the
// attempt that worked.
TEST(Direct3D, CreationTriesTheFastestDeviceFirst) {
    struct Case {
        const char* name;
        platform::Direct3D8::Outcomes outcomes;
        bool fullScreen;
        std::vector<std::string> log; // every line, level 1 ones marked "!"
        // Empty means that creation must fail; this picks the branch of checks further down.
        std::optional<D3DDevType> type;
        uint32_t behaviour;
        std::u16string error; // the init_error text when creation fails
    };
    // The outcomes stand in the order Init meets them: whether making the object fails, the
    // display mode, then the hardware, software and reference devices. In the fourth case two
    // attempts give kNotAvailable and the third E_OUTOFMEMORY, and just the third result appears
    // in log and text.
    const Case cases[] = {
        {"hardware vertex processing",
         {},
         false,
         {"Direct3D8 を作成成功", "CreateDevice T&L HAL"},
         D3DDevType::Hal,
         kHardware,
         u""},
        {"no hardware vertex processing",
         {false, platform::S_OK, kNotAvailable, platform::S_OK, platform::S_OK},
         false,
         {"Direct3D8 を作成成功", "CreateDevice HAL"},
         D3DDevType::Hal,
         kSoftware,
         u""},
        {"no hardware device",
         {false, platform::S_OK, kNotAvailable, kNotAvailable, platform::S_OK},
         true,
         {"Direct3D8 を作成成功", "CreateDevice HEL"},
         D3DDevType::Ref,
         kSoftware,
         u""},
        {"no device at all: the last result is reported",
         {false, platform::S_OK, kNotAvailable, kNotAvailable, platform::E_OUTOFMEMORY},
         false,
         {"Direct3D8 を作成成功", "!CreateDevice に失敗[0x8007000e]"},
         std::nullopt,
         0,
         GetCommonMessage(117) + u"[CreateDevice(E_OUTOFMEMORY)]"},
        {"no Direct3D object",
         {true, platform::S_OK, platform::S_OK, platform::S_OK, platform::S_OK},
         false,
         {"!Direct3D8 の作成に失敗"},
         std::nullopt,
         0,
         GetCommonMessage(117) + u"[Direct3DCreate8]"},
        {"windowed needs the display mode",
         {false, platform::D3DERR_INVALIDCALL, platform::S_OK, platform::S_OK, platform::S_OK},
         false,
         {"Direct3D8 を作成成功", "!GetAdapterDisplayMode に失敗[0x8876086c]"},
         std::nullopt,
         0,
         GetCommonMessage(117) + u"[GetAdapterDisplayMode(D3DERR_INVALIDCALL)]"},
        {"full screen does not read the display mode",
         {false, platform::D3DERR_INVALIDCALL, platform::S_OK, platform::S_OK, platform::S_OK},
         true,
         {"Direct3D8 を作成成功", "CreateDevice T&L HAL"},
         D3DDevType::Hal,
         kHardware,
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TestDirect3D part;
        part.SetStandInOutcomes(c.outcomes);
        std::u16string error;
        // An empty text afterwards means that nothing was thrown, so one comparison covers success
        // and failure alike.
        try {
            part.Init(Direct3DConfig{c.fullScreen, 640, 480, 75});
        } catch (const DirectX::init_error& e) {
            error = e.what();
        }
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            lines.push_back((line.level == 1 ? "!" : "") + line.text);
        }
        EXPECT_EQ(lines, c.log);
        EXPECT_EQ(error, c.error);
        if (c.type) {
            // Must be fatal, because the following lines dereference the device.
            ASSERT_NE(part.GetDevice(), nullptr);
            EXPECT_EQ(part.GetDevice()->Type(), *c.type);
            EXPECT_EQ(part.GetDevice()->Behaviour(), c.behaviour);
            EXPECT_EQ(part.hooks, std::vector<std::string>{"OnCreated"});
        } else {
            EXPECT_EQ(part.GetDevice(), nullptr);
            EXPECT_TRUE(part.hooks.empty()) << "OnCreated runs only after a successful Create";
        }
        // The object made before a later failure stays until Destroy.
        EXPECT_EQ(part.HasObject(), !c.outcomes.createFails);
        // Runs after failed creations too: Release has to cope with an object that has no device,
        // and with neither of them.
        part.Release();
        EXPECT_FALSE(part.HasObject());
        EXPECT_EQ(part.GetDevice(), nullptr);
    }
}

// Destroy runs its hook even with nothing created, so the final list starts with an OnDestroying
// that has no OnCreated before it. The second Init shows that Release leaves the part ready for
// use again.
TEST(Direct3D, DestroyWithoutCreateOnlyRunsTheHookAndCreationMayRunAgain) {
    TestDirect3D part;
    part.Destroy();
    EXPECT_EQ(part.hooks, std::vector<std::string>{"OnDestroying"});
    EXPECT_FALSE(part.HasObject());

    part.Init(Direct3DConfig{false, 640, 480, 0});
    part.Release();
    part.Init(Direct3DConfig{false, 640, 480, 0});
    EXPECT_NE(part.GetDevice(), nullptr);
    EXPECT_EQ(part.hooks,
              (std::vector<std::string>{"OnDestroying", "OnCreated", "OnDestroying", "OnCreated"}));
}

} // namespace
