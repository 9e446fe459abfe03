// What the replay viewer's window tests share: a game folder with a stand-in game program and a
// replay folder, modal message boxes answered by script, and waits for the list's loader.
#pragma once

#include "platform/Utf8.h"
#include "replay_viewer/COlvaneView.h"
#include "replay_viewer/OlvaneConfig.h"
#include "tests/replay_viewer/ReplayFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace olvane_test {

// A stand-in for the game program: each run appends one line, its current directory and then
// every argument, separated by tabs, to "plays.txt" beside it.
inline constexpr char kStandInGame[] = R"SH(#!/bin/sh
tab="$(printf '\t')"
line="$(pwd -P)"
for argument in "$@"; do line="$line$tab$argument"; done
printf '%s\n' "$line" >> "$(dirname "$0")/plays.txt"
)SH";

// Answers every message box that shows while it lives with `answer`, and keeps their texts.
class MessageBoxes {
public:
    explicit MessageBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible() && !box->property(kAnswered).toBool()) {
                    box->setProperty(kAnswered, true);
                    texts.push_back(box->text().toStdU16String());
                    titles.push_back(box->windowTitle().toStdU16String());
                    QAbstractButton* button = box->button(answer);
                    if (button != nullptr) {
                        button->click();
                    } else {
                        box->reject();
                    }
                }
            }
        });
        timer_.start(10);
    }

    std::vector<std::u16string> texts;
    std::vector<std::u16string> titles;

private:
    // Marks a box already answered (boxes of one run may live at the same address one after another).
    static constexpr char kAnswered[] = "olvaneTestAnswered";
    QTimer timer_;
};

// A temporary game folder ("game/": the stand-in game, "game/replay/": the replays) that is the
// current directory while it lives; the viewer's settings object is fresh for every test.
class GameFolder {
public:
    GameFolder() {
        std::filesystem::create_directories(Replay());
        TempDir::WriteFile(dir_ / "game/Quellan", kStandInGame);
        std::filesystem::permissions(dir_.Path() / "game/Quellan", std::filesystem::perms::owner_all);
        std::filesystem::current_path(dir_.Path());
        OlvaneConfig::DeleteInstance();
    }
    ~GameFolder() {
        OlvaneConfig::DeleteInstance();
        std::filesystem::current_path(old_);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::filesystem::path Root() const { return dir_.Path(); }
    std::filesystem::path Program() const { return dir_.Path() / "game"; }
    std::filesystem::path Replay() const { return dir_.Path() / "game" / "replay"; }
    // The viewer's program folder as the program finds it: with a closing "/".
    std::u16string ProgramFolder() const { return FromUtf8(Program().string() + "/"); }

    // The stand-in game's runs so far, one line each, split at its tabs.
    std::vector<std::vector<std::string>> Plays() const {
        std::vector<std::vector<std::string>> plays;
        std::istringstream lines(TempDir::ReadFile((Program() / "plays.txt").string()));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, '\t');) {
                fields.push_back(field);
            }
            plays.push_back(fields);
        }
        return plays;
    }
    bool WaitForPlays(std::size_t count) const {
        return WaitUntil([&] { return Plays().size() >= count; });
    }

private:
    std::filesystem::path old_ = std::filesystem::current_path();
    TempDir dir_;
};

// Handles the list's queued rows until its load has ended and every row is in.
inline bool WaitForLoad(COlvaneView& view) {
    return WaitUntil([&] {
        QApplication::processEvents();
        return !view.IsLoading();
    });
}

// The list's column texts, row by row.
inline std::vector<std::u16string> Column(const COlvaneView& view, int column) {
    std::vector<std::u16string> texts;
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        texts.push_back(view.topLevelItem(row)->text(column).toStdU16String());
    }
    return texts;
}

// Holds the loader of the list's next load at its first replay until the load is asked to end or
// released, so that a test can act while a load certainly runs. Connect before that load starts.
class HeldLoad {
public:
    explicit HeldLoad(COlvaneView& view) : loader_(view.GetLoader()) {
        held_ = loader_.GetGeneration() + 1;
        connection_ = QObject::connect(
            &loader_, &ReplayLoader::RowFound, &loader_,
            [this](quint64 generation, const ReplaySummary&) {
                if (generation != held_) {
                    return;
                }
                reached_.store(true);
                while (!loader_.IsCancelled() && !released_.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            },
            Qt::DirectConnection);
    }
    ~HeldLoad() { QObject::disconnect(connection_); }
    HeldLoad(const HeldLoad&) = delete;
    HeldLoad& operator=(const HeldLoad&) = delete;

    // Lets the held load go on.
    void Release() { released_.store(true); }

    // True once the held load waits at its first replay.
    bool WaitUntilHeld() const {
        return WaitUntil([&] { return reached_.load(); });
    }

private:
    ReplayLoader& loader_;
    quint64 held_ = 0;
    std::atomic<bool> reached_{false};
    std::atomic<bool> released_{false};
    QMetaObject::Connection connection_;
};

} // namespace olvane_test
