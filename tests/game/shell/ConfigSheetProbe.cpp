// A small program that runs the settings sheet on a real display with the settings of its current
// folder, so a test can look at every page and drive it with synthetic keys. The argument chooses
// the play mode ("single", "host", "join" or "replay"); it prints what the sheet decided.
#include "common/foundation/TextCodeSetup.h"
#include "common/framework/DirectPlay.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CConfigSheet.h"
#include "game/shell/CRulePage.h"
#include "game/shell/SetupApplication.h"
#include "platform/Utf8.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The session part on the platform's own session layer, as the game has it during its set-up.
class ProbeDirectPlay final : public DirectPlay {
public:
    ~ProbeDirectPlay() override { Release(); }
    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
    platform::Guid GetApplicationGuid() override { return {0x51ab0002, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
    std::u16string GetSessionName() override { return u"Quellan"; }
    std::u16string GetPlayerName() override { return u"Player"; }
};

// Prints each step the sheet asks of the game.
class ProbeSetup final : public SetupApplication {
public:
    void SetNextStep(SetupStep step) override { std::printf("next %d\n", static_cast<int>(step)); }
    bool IsLobbyMode() const override { return false; }
    DirectPlay& GetDirectPlay() override { return play; }
    void CreateWordProducer() override { std::puts("CreateWordProducer"); }
    void AddReplayLocalPlayer() override { std::puts("AddReplayLocalPlayer"); }
    void ApplyPlayerSettings() override { std::puts("ApplyPlayerSettings"); }
    void StartReplay() override { std::puts("StartReplay"); }
    void HostSession() override { std::puts("HostSession"); }
    void StartSinglePlay() override { std::puts("StartSinglePlay"); }
    void ShowKeyArray() override { std::puts("ShowKeyArray"); }

    ProbeDirectPlay play;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (!SetupTextCodes()) {
        return 1;
    }
    const std::string mode = argc > 1 ? argv[1] : "single";
    PellumConfig::GetInstance()->Read();
    int result = 0;
    {
        ProbeSetup setup;
        setup.play.Init(DirectPlayConfig{setup.play.GetApplicationGuid(), 0});
        CConfigSheet* sheet = CConfigSheet::GetInstance();
        sheet->hostFlag = mode != "join";
        CConfigSheet::replayFlag = mode == "replay";
        CConfigSheet::localPlayFlag = mode == "single" || mode == "replay";
        sheet->GetRulePage().programFolder = FromUtf8(std::filesystem::current_path().string() + "/");
        result = sheet->Run(setup) ? 1 : 0;
        std::printf("result %d\n", result);
        std::fflush(stdout);
        CConfigSheet::DeleteInstance();
    }
    PellumConfig::DeleteInstance();
    return 0;
}
