// What the benchmarks of the game engine share: a set-up step, the program around the engine, a
// folder of their own with single-play settings, and the local player's state and next key.
#pragma once

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/version/PellumConst.h"
#include "game/core/CState.h"
#include "game/core/GameShellNull.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateTitle.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/core/StateKeys.h"
#include "input/InputAutomaton.h"
#include "platform/KeyEvent.h"
#include "tests/support/TempDir.h"
#include "tests/support/TypingHelpers.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace bench {

// A settings step that runs a function and ends the set-up chain.
class Step final : public CState {
public:
    explicit Step(std::function<void(PellumApplication&)> body) : body_(std::move(body)) {}
    bool Run(PellumApplication& application) override {
        application.SetNextStep(nullptr);
        body_(application);
        return true;
    }

private:
    std::function<void(PellumApplication&)> body_;
};

// The program around the engine: only the settings step.
class Shell final : public GameShellNull {
public:
    explicit Shell(CState* settings) : settings_(settings) {}
    CState* GetSettingsStep() override { return settings_; }

private:
    CState* settings_;
};

inline platform::KeyEvent Press(std::int32_t key) {
    return {key, platform::KeyEvent::kPressed, 0, 0, 0};
}

// The next key of the local player's word from the mirror's guide (none at the end). Caller
// holds nothing.
inline std::int32_t NextKey(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    int cursor = 0;
    const std::u16string guide = app.GetMirror().GetGuide(cursor);
    if (app.GetMirror().IsWordComplete() || cursor >= static_cast<int>(guide.size())) {
        return 0;
    }
    // The guides of these words are romaji letters.
    const char16_t c = guide[static_cast<std::size_t>(cursor)];
    return c >= u'a' && c <= u'z' ? typing::kQwertyLetters[c - u'a'] : 0;
}

inline const GameState* LocalState(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    const Player* local = app.GetLocalPlayer();
    return local == nullptr ? nullptr : local->GetState();
}

// The key the local player can type now: the next key of its word while it plays, past the
// word's start delay, with the mirror's word unfinished; 0 otherwise. Read under one hold of
// "Draw" ("Draw" may be taken again inside), so that a word decision, which gives the new word
// before its delay starts, is not seen half made.
inline std::int32_t KeyToType(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    if (LocalState(app) != GameStateGame::GetInstance() || app.IsInStartDelay()) {
        return 0;
    }
    return NextKey(app);
}

// Waits until the local player can type a key (pressing Enter on the title to start the round)
// and returns it; 0 when none came before `limit`. `idle` runs on every pass (a window's events).
inline std::int32_t WaitForKeyToType(PellumApplication& app, std::chrono::steady_clock::time_point limit,
                                     const std::function<void()>& idle = {}) {
    for (;;) {
        if (idle) {
            idle();
        }
        if (LocalState(app) == GameStateTitle::GetInstance()) {
            app.HandleKeyEvent(Press(StateKeys::kEnter));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (const std::int32_t key = KeyToType(app)) {
            return key;
        }
        if (std::chrono::steady_clock::now() >= limit) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A folder of its own, made the current one, with fresh settings and a word list; the settings
// of single play against the computer. The folder is removed and the former one made current
// again at the end.
class Folder {
public:
    Folder() {
        std::filesystem::current_path(folder_.Path());
        std::u16string list;
        for (const char16_t* pair :
             {u"柿\r\nかき\r\n", u"雲\r\nくも\r\n", u"空\r\nそら\r\n", u"海\r\nうみ\r\n", u"花\r\nはな\r\n",
              u"山\r\nやま\r\n", u"水\r\nみず\r\n", u"猫\r\nねこ\r\n"}) {
            list += pair;
        }
        std::ofstream("words.txt", std::ios::binary) << ToNarrow(list, true);
        PellumConfig::DeleteInstance();
        PellumConfig* config = PellumConfig::GetInstance();
        config->Read();
        config->SetWord(u"words.txt");
        config->sound = false;
        config->cpu = true;
        config->cpuSpeed = 300;
        PellumConst::GetInstance()->SetOption(u"single", u"on");
    }
    ~Folder() {
        PellumConst::GetInstance()->SetOption(u"single", u"");
        InputAutomaton::DeleteAll();
        PellumConfig::DeleteInstance();
        std::filesystem::current_path(old_); // the folder goes after this
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::filesystem::path File(const char* name) const { return folder_.Path() / name; }

private:
    TempDir folder_;
    std::filesystem::path old_ = std::filesystem::current_path();
};

} // namespace bench
