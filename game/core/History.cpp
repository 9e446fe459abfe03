// The play history: every recorded game with its players' results, its file, and the
// multi-play table derived from it.
#include "game/core/History.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiReader.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/message/GameMessage.h"
#include "input/InputMethod.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

// Turns finished games into text and back, and counts the local player's wins and losses from
// them. Read appends one record per block of lines and passes each numbered key through SetField
// into its row; Write produces the same keys. AddGame stores rows best first, and
// BuildMultiPlayTable relies on that order: a row's place before or after the local row is all it
// uses to tell who won. The table does not follow new records until it is rebuilt.
const char16_t* const kMalformed = u"履歴データが不正です。";

// The version from which the roster keeps its order after a game.
constexpr int kStableRosterVersion = 203;

[[noreturn]] void Malformed() {
    throw file_error(kMalformed);
}

// A decimal fraction as the C library reads it in the classic locale: leading blanks, an
// optional sign, digits with an optional "." part and exponent (or inf / nan); 0 when none.
double ParseFraction(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    std::string ascii;
    for (; i < text.size() && text[i] < 0x80; ++i) {
        ascii.push_back(static_cast<char>(text[i]));
    }
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    // from_chars takes no leading plus, so the sign is stripped here and put back at the end.
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars accepts a minus of its own, so without this check "+-5" would pass as a number
    // instead of giving 0.
    if (first != last && (*first == '+' || *first == '-')) {
        return 0.0;
    }
    double value = 0.0;
    // Text after the number is ignored, so "1.5x" gives 1.5; a value out of range for a double
    // gives 0, as does text without a number.
    if (std::from_chars(first, last, value).ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// "%.1f" in the classic locale.
std::u16string FormatFraction(double value) {
    // The largest double has 309 digits before the point; with sign, point and one decimal that
    // makes 312 characters, so finite values fit.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) {
        return u"0.0";
    }
    return std::u16string(buffer, result.ptr);
}

// The name as one line of the file can hold it.
std::u16string LineSafe(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\r', u' ');
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
}

// Any mode other than 1 ranks by total point. The comparison must stay a strict ">": with ">="
// equal players would each come before the other, which stable_sort does not allow.
void SortByWinnerMode(std::vector<Player*>& players, int winnerMode) {
    std::stable_sort(players.begin(), players.end(), [winnerMode](const Player* a, const Player* b) {
        return winnerMode == 1 ? a->GetPoint() > b->GetPoint() : a->GetTotalPoint() > b->GetTotalPoint();
    });
}

// Fills one field of a row from the value of its line.
void SetField(HistoryPlayerRow& row, const std::u16string& field, const std::u16string& value) {
    // A field name that matches no branch is dropped without an error, but Read has already made
    // its row by then.
    if (field == u"name") {
        row.name = value;
    } else if (field == u"inputmethod") {
        const int id = StringToInt(value);
        InputMethodFactory* factory =
            InputMethodManager::IsValidId(id) ? InputMethodManager::GetInstance()->FindFactory(id) : nullptr;
        if (factory == nullptr) {
            Malformed();
        }
        // BuildMultiPlayTable compares this pointer by identity, so it must be the same object
        // that the players hold for the method.
        row.inputMethod = factory->Create();
    } else if (field == u"handicap") {
        row.handicap = ParseFraction(value);
    } else if (field == u"level") {
        row.level = StringToInt(value);
    } else if (field == u"complete") {
        row.complete = StringToInt(value);
    } else if (field == u"speed") {
        row.speed = StringToInt(value);
    } else if (field == u"accuracy") {
        row.accuracy = StringToInt(value);
    } else if (field == u"totalpoint") {
        row.totalpoint = StringToInt(value);
    } else if (field == u"localplayer") {
        row.localplayer = value == u"true";
    }
}

} // namespace

void History::Read(std::istream& input) {
    if (!input.good()) {
        return;
    }
    // Null means that the next non-empty line opens a new record, so several empty lines in a row,
    // or some at the end, add no empty games.
    GameRecord* current = nullptr;
    std::string bytes;
    // The second byte of a Shift-JIS character is 0x40 or above, so CR and LF bytes are real line
    // ends and lines can be split before conversion.
    while (std::getline(input, bytes)) {
        // Lines end with CR LF; the LF is gone, the CR goes too.
        if (!bytes.empty() && bytes.back() == '\r') {
            bytes.pop_back();
        }
        if (bytes.empty()) {
            current = nullptr;
            continue;
        }
        if (current == nullptr) {
            records_.push_back(std::make_unique<GameRecord>());
            current = records_.back().get();
        }
        std::u16string line;
        try {
            line = ToWide(bytes, true);
        } catch (const KanjiReader::cant_convert&) {
            Malformed();
        }
        // Only the first colon separates: "date:2008/01/02 03:04:05" keeps the colons of its time
        // in the value, and so does a name with a colon.
        const std::size_t colon = line.find(u':');
        if (colon == std::u16string::npos) {
            Malformed();
        }
        const std::u16string key = line.substr(0, colon);
        const std::u16string value = line.substr(colon + 1);
        if (key == u"date") {
            current->date.Parse(value, u"/", u":");
            continue;
        }
        std::vector<std::u16string> pieces;
        SplitString(key, u"_", pieces);
        if (pieces.size() < 2) {
            Malformed();
        }
        const int number = StringToInt(pieces[1]);
        // Checked before the resize, so that a huge number cannot claim memory and 0 cannot index
        // before the first row.
        if (number < 1 || number > kMaxRowsPerGame) {
            Malformed();
        }
        // Rows only grow: if "name_3" comes first, rows 1 and 2 are made with default values and
        // can still be filled by later lines.
        if (current->rows.size() < static_cast<std::size_t>(number)) {
            current->rows.resize(static_cast<std::size_t>(number));
        }
        SetField(current->rows[static_cast<std::size_t>(number - 1)], pieces[0], value);
    }
}

void History::Write(std::ostream& output) const {
    std::u16string text;
    auto line = [&text](const std::u16string& key, int number, const std::u16string& value) {
        text += key + u"_" + IntToString(number) + u":" + value + u"\r\n";
    };
    for (std::size_t r = 0; r < records_.size(); ++r) {
        // The empty line goes between games only, so none follows the last one.
        if (r != 0) {
            text += u"\r\n";
        }
        const GameRecord& record = *records_[r];
        text += u"date:" + record.date.Format(u"/", u":") + u"\r\n";
        int number = 0;
        for (const HistoryPlayerRow& row : record.rows) {
            ++number;
            line(u"name", number, LineSafe(row.name));
            if (row.inputMethod != nullptr) {
                line(u"inputmethod", number, IntToString(row.inputMethod->GetId()));
            }
            line(u"handicap", number, FormatFraction(row.handicap));
            line(u"level", number, IntToString(row.level));
            line(u"complete", number, IntToString(row.complete));
            line(u"speed", number, IntToString(row.speed));
            line(u"accuracy", number, IntToString(row.accuracy));
            line(u"totalpoint", number, IntToString(row.totalpoint));
            line(u"localplayer", number, row.localplayer ? u"true" : u"false");
        }
    }
    const std::string bytes = GameMessage::ToMessageText(text);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!output) {
        throw file_error();
    }
}

void History::AddGame(std::vector<Player*>& roster, const Player* localPlayer) {
    const int winnerMode = PellumConfig::GetInstance()->rule.winnerMode;
    auto record = std::make_unique<GameRecord>();
    record->date.SetNow();
    // A copy of the pointers is ranked, so the roster keeps its own order unless the version check
    // below sorts it too.
    std::vector<Player*> ranked = roster;
    SortByWinnerMode(ranked, winnerMode);
    if (PellumConst::GetInstance()->EffectiveVersion() < kStableRosterVersion) {
        SortByWinnerMode(roster, winnerMode);
    }
    for (const Player* player : ranked) {
        HistoryPlayerRow row;
        row.name = player->GetName();
        row.inputMethod = player->GetInputMethod();
        row.handicap = player->GetHandicap();
        row.level = player->GetLevel();
        row.complete = player->GetCompleteWords();
        row.speed = player->GetSpeed();
        row.accuracy = player->GetAccuracy();
        row.totalpoint = player->GetTotalPoint();
        row.localplayer = player == localPlayer;
        record->rows.push_back(std::move(row));
    }
    records_.push_back(std::move(record));
}

void History::BuildMultiPlayTable(const std::vector<Player*>& roster, const Player* localPlayer) {
    table_.clear();
    const InputMethod* localMethod = localPlayer != nullptr ? localPlayer->GetInputMethod() : nullptr;
    for (const auto& record : records_) {
        // A record without a local row passes as well, since no row of it can fail the test.
        const bool sameMethod =
            std::all_of(record->rows.begin(), record->rows.end(), [localMethod](const HistoryPlayerRow& row) {
                return !row.localplayer || row.inputMethod == localMethod;
            });
        if (!sameMethod) {
            continue;
        }
        // Rows are stored best first: with the order A, local, B, A gets a loss for the local
        // player and B a win. Without a local row the flag stays false and each opponent counted
        // adds a loss.
        bool passedLocal = false;
        for (const HistoryPlayerRow& row : record->rows) {
            if (row.localplayer) {
                passedLocal = true;
                continue;
            }
            if (row.inputMethod == nullptr) {
                continue;
            }
            // An opponent is a name together with a method, so one name used with two methods gets
            // two entries.
            auto found = std::find_if(table_.begin(), table_.end(), [&row](const MultiPlayRow& entry) {
                return entry.name == row.name && entry.inputMethod == row.inputMethod;
            });
            if (found == table_.end()) {
                table_.push_back(MultiPlayRow{row.name, row.inputMethod});
                // push_back may move the entries and invalidate the iterator, so it is taken anew.
                found = std::prev(table_.end());
            }
            if (passedLocal) {
                ++found->wins;
            } else {
                ++found->losses;
            }
            // One of the counts was just raised, so the divisor is at least 1; 3 wins and 1 loss
            // give 0.75.
            found->winRatio = static_cast<double>(found->wins) / (found->wins + found->losses);
            found->level = std::max(found->level, row.level);
        }
    }
    std::stable_sort(table_.begin(), table_.end(),
                     [](const MultiPlayRow& a, const MultiPlayRow& b) { return a.name < b.name; });
    // A player whose name has no entry keeps the counts it had before.
    for (const MultiPlayRow& entry : table_) {
        for (Player* player : roster) {
            if (player->GetName() == entry.name) {
                player->SetWin(entry.wins);
                player->SetLose(entry.losses);
            }
        }
    }
}
