// Score files as the game writes them, for the tests of the pages, dialogs and programs that read
// them.
#pragma once

#include "common/foundation/DateTime.h"
#include "game/core/Ranking.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace score_test {

struct Game {
    int wordCrc;
    int method; // the input method's id
    int speed;  // keys a minute
};

// The bytes of a score file (Ranking::Write) holding one game per entry of `games`, each typed by
// たろう at version 203 on 2024-05-06 07:08:09, 95 % accurate, 30 words complete. The input
// methods must be registered (PellumConfig::GetInstance does that).
inline std::string ScoreFile(const std::vector<Game>& games) {
    Ranking ranking;
    for (const Game& game : games) {
        auto entry = std::make_unique<RankingEntry>();
        entry->version = 203;
        entry->wordcrc = game.wordCrc;
        entry->name = u"たろう";
        entry->date = DateTime(2024, 5, 6, 7, 8, 9);
        entry->speed = game.speed;
        entry->accuracy = 95;
        entry->complete = 30;
        entry->inputMethod = InputMethodManager::GetInstance()->FindFactory(game.method)->Create();
        ranking.Insert(std::move(entry));
    }
    std::ostringstream file;
    ranking.Write(file);
    return file.str();
}

} // namespace score_test
