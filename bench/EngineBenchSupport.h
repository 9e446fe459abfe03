// What the benchmarks of the game engine share: a set-up step, the program around the engine, a
// folder of their own with single-play settings, and the local player's next key and state.
#pragma once

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/version/PellumConst.h"
#include "game/core/CState.h"
#include "game/core/GameShellNull.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "input/InputAutomaton.h"
#include "platform/KeyEvent.h"
#include "tests/support/TypingHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <unistd.h>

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

// A folder of its own, made the current one, with fresh settings and a word list; the settings
// of single play against the computer. The folder is removed and the former one made current
// again at the end.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quellan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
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
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::filesystem::path File(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

} // namespace bench
