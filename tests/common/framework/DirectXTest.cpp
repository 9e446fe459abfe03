// The device base: failure texts, the three exception kinds, configuration records by kind.
#include "common/framework/DirectX.h"
#include "common/framework/DirectAudio.h"
#include "common/framework/DirectDraw.h"
#include "common/framework/DirectInput.h"
#include "common/framework/DirectPlay.h"

#include "common/foundation/CommonMessage.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the base that the device parts share: how a failed call becomes a text, a log line and an
// exception, and how a part's Init and Release behave. The first two tests use the static helpers
// and the exception kinds directly, with no part involved. The other two drive parts through small
// subclasses that answer what an application would supply; for the display and input parts one
// test also empties out device creation. A LogCapture has to exist before the code whose lines it
// collects.
TEST(DirectX, FailureTextNamesTheCallAndTheErrorName) {
    const struct {
        unsigned int message;
        std::u16string call;
        // Picks the FailureText overload: without a code the text ends in the bare call name, and
        // the code field is ignored.
        bool hasCode;
        platform::Result code;
        std::u16string expected;
    } cases[] = {
        {133, u"CreateSurface", true, platform::DDERR_SURFACELOST,
         GetCommonMessage(133) + u"[CreateSurface(DDERR_SURFACELOST)]"},
        {142, u"Initialize", true, platform::E_FAIL, GetCommonMessage(142) + u"[Initialize(E_FAIL)]"},
        {148, u"Connect", true, static_cast<platform::Result>(0x80150001u),
         GetCommonMessage(148) + u"[Connect(0x80150001)]"},
        {117, u"Direct3DCreate8", false, 0, GetCommonMessage(117) + u"[Direct3DCreate8]"},
    };
    for (const auto& c : cases) {
        // A code with a known name is shown by that name; 0x80150001 is expected as 0x and its hex
        // digits instead.
        const std::u16string text = c.hasCode ? DirectX::FailureText(c.message, c.call, c.code)
                                              : DirectX::FailureText(c.message, c.call);
        EXPECT_EQ(text, c.expected);
    }
    // ResultHex gives bare lower-case digits without 0x or zero padding, so 0x2A becomes 2a, not
    // 0000002a.
    EXPECT_EQ(DirectX::ResultHex(platform::DDERR_SURFACELOST), u"887601c2");
    EXPECT_EQ(DirectX::ResultHex(0x2A), u"2a");
}

TEST(DirectX, AFailedCallIsLoggedAsALineOfItsCallerAndThrownAsTheKindAsked) {
    LogCapture log;
    int callLine = 0;
    try {
        // The failing call must stay on the very next line: the log is expected to hold the line
        // FailCall was called from, and callLine is this line plus one. Anything inserted between
        // the two breaks the comparison below.
        callLine = __LINE__ + 1;
        DirectX::FailCall<DirectX::exec_error>(u"Test: Blt に失敗", 133, u"Blt", platform::DDERR_SURFACELOST);
    } catch (const DirectX::exec_error& error) {
        EXPECT_EQ(std::u16string(error.what()), GetCommonMessage(133) + u"[Blt(DDERR_SURFACELOST)]");
    }
    const auto lines = log.Lines();
    // Ends the test here unless exactly one line was logged, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, kLogFailure);
    // The log line pairs the caller's own text with the hex code, while the exception pairs the
    // common message with the call and the error's name.
    EXPECT_EQ(lines[0].text, "Test: Blt に失敗[0x887601c2]");
    EXPECT_EQ(lines[0].source, __FILE__);
    EXPECT_EQ(lines[0].line, callLine);

    // The kinds stay apart: start-up passes a cancel on unlogged, whatever else it catches.
    EXPECT_THROW(DirectX::FailCall<DirectX::init_error>(u"Test", 117, u"Create", platform::E_FAIL),
                 DirectX::init_error);
    // Handlers are tried in order, so exec_cancel has to come last: if it derived from either
    // other kind, the earlier handler would catch it and report the failure.
    try {
        throw DirectX::exec_cancel(u"cancelled");
    } catch (const DirectX::init_error&) {
        ADD_FAILURE() << "exec_cancel is not an init_error";
    } catch (const DirectX::exec_error&) {
        ADD_FAILURE() << "exec_cancel is not an exec_error";
    } catch (const DirectX::exec_cancel&) {
    }
}

// Standalone parts answer the operations an Application would answer for them.
template <class Part> class Standalone : public Part {
public:
    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
};

// This part is only ever handed a record it must refuse, so an empty GUID is enough.
class StandalonePlay final : public Standalone<DirectPlay> {
public:
    platform::Guid GetApplicationGuid() override { return {}; }
    std::u16string GetSessionName() override { return u"session"; }
    std::u16string GetPlayerName() override { return u"player"; }
};

TEST(DirectX, EachPartAcceptsOnlyItsOwnConfigurationRecord) {
    Standalone<DirectDraw> draw;
    Standalone<DirectInput> input;
    Standalone<DirectAudio> audio;
    StandalonePlay play;
    const struct {
        DirectX* part;
        // One parameter type holds every kind of record, so a mismatch compiles and can only be
        // refused when Init runs.
        DirectXConfig wrong;
        std::u16string name;
    } cases[] = {
        {&draw, Direct3DConfig{false, 640, 480, 0}, u"DirectDraw"},
        {&input, DirectAudioConfig{}, u"DirectInput"},
        {&audio, DirectInputConfig{16}, u"DirectAudio"},
        {&play, DirectDrawConfig{}, u"DirectPlay"},
    };
    for (const auto& c : cases) {
        try {
            c.part->Init(c.wrong);
            // Reached only if Init returns normally, that is, if the wrong record was accepted.
            ADD_FAILURE() << "no exception for " << ToUtf8(c.name);
        } catch (const DirectX::init_error& e) {
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(136) + u"[" + c.name + u"::Init]");
        }
    }
}

// The display and input parts with their devices left out: only the logging around them counts
// here (the devices have tests of their own).
template <class Part> class WithoutDevices final : public Standalone<Part> {
public:
    void Create() override {}
    void Destroy() override {}
};

TEST(DirectX, PartsLogTheirInitAndReleaseAroundCreateAndDestroy) {
    LogCapture log;
    WithoutDevices<DirectDraw> draw;
    draw.Init(DirectDrawConfig{true, 640, 480, 75});
    draw.Release();
    WithoutDevices<DirectInput> input;
    input.Init(DirectInputConfig{16});
    input.Acquire();
    input.Release();
    // Not wrapped in WithoutDevices, so the audio part keeps its own Create and Destroy, and the
    // engine's lines mix with the part's.
    Standalone<DirectAudio> audio;
    audio.Init(DirectAudioConfig{});
    audio.Release();
    const std::vector<std::string> expected = {
        "DirectDraw: DirectDraw 初期化開始",   "DirectDraw: DirectDraw 初期化終了",
        "DirectDraw: DirectDraw 解放開始",     "DirectDraw: DirectDraw 解放終了",
        "DirectInput: DirectInput 初期化開始", "DirectInput: DirectInput 初期化終了",
        "DirectInput: Acquire 成功",           "DirectInput: DirectInput 解放開始",
        "DirectInput: DirectInput 解放終了",   "DirectAudio: DirectAudio 初期化開始",
        "DirectAudio: DirectAudio 初期化終了", "DirectAudio: DirectAudio 解放開始",
        "DirectAudio: DirectAudio 解放終了",
    };
    // The audio engine under the audio part logs the output it opened; that line is the engine's.
    std::vector<std::string> parts;
    for (const std::string& text : log.Texts()) {
        // rfind with position 0 matches at the start only, so "DirectAudio: ..." stays although it
        // contains "Audio: " further in.
        if (text.rfind("Audio: ", 0) != 0) {
            parts.push_back(text);
        }
    }
    EXPECT_EQ(parts, expected);
}

} // namespace
