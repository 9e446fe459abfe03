// The local ranking of the local player's games, and its file: the scrambled CSV score file.
#include "game/core/Ranking.h"

#include "common/foundation/CSVFile.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiReader.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/basic_imemorystream.h"
#include "common/foundation/basic_omemorystream.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/message/GameMessage.h"
#include "input/InputMethod.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Turns the score file into entries and back, and keeps the entries sorted and trimmed. Read
// unscrambles the stream into memory, parses it as CSV and hands the rows that pass its checks to
// Insert, so a loaded ranking obeys the same order and limits as one built by play. Write goes the
// other way, from entries_ through a CSV table to the scrambled output. The names below, the
// Column values and the cells that Write lists must stay in the same order, because Read finds
// cells by position.
constexpr const char16_t* kHeader[] = {u"version",  u"wordcrc",  u"name",  u"date",  u"speed",
                                       u"accuracy", u"complete", u"total", u"check", u"method"};

// The values are used directly as cell indexes. kMethod is 9, just past the nine required columns,
// so Read must test for it before use.
enum Column { kVersion, kWordCrc, kName, kDate, kSpeed, kAccuracy, kComplete, kTotal, kCheck, kMethod };

// Rows shorter than this end the reading.
constexpr unsigned int kRequiredColumns = 9;

void AddRow(CSVFile& table, std::initializer_list<std::u16string> cells) {
    table.AddRow();
    const unsigned int row = table.GetRowCount() - 1;
    unsigned int column = 0;
    for (const std::u16string& cell : cells) {
        table.AddColumn(row);
        table.GetCell(row, column++) = cell;
    }
}

} // namespace

void Ranking::Read(std::istream& input) {
    omemorystream plain;
    Crypt(GameFixedValues::kScoreFileSeed).Decode(input, plain);
    const char* bytes = nullptr;
    std::size_t length = 0;
    plain.rdbuf()->getbuf(bytes, length);
    imemorystream text(bytes, length);
    CSVFile table;
    try {
        table.Read(text);
    } catch (const KanjiReader::cant_convert&) {
        // A line that is not Shift-JIS text (a damaged file, or almost any file scrambled with
        // another seed) ends the reading like the end of the file: the rows before it are used.
    }

    InputMethodManager* methods = InputMethodManager::GetInstance();
    // Row 0 is the header; it is skipped without being compared with kHeader.
    for (unsigned int row = 1; row < table.GetRowCount(); ++row) {
        const unsigned int columns = table.GetColumnCount(row);
        if (columns < kRequiredColumns) {
            break;
        }
        auto cell = [&](unsigned int column) -> const std::u16string& { return table.GetCell(row, column); };
        auto entry = std::make_unique<RankingEntry>();
        entry->version = StringToInt(cell(kVersion));
        entry->wordcrc = StringToInt(cell(kWordCrc));
        entry->name = cell(kName);
        entry->date.Parse(cell(kDate), u"/", u":");
        entry->speed = StringToInt(cell(kSpeed));
        entry->accuracy = StringToInt(cell(kAccuracy));
        entry->complete = StringToInt(cell(kComplete));
        // A row of exactly 9 cells (9 > 9 is false) or with an empty last cell keeps id 0 and is
        // loaded as method 0.
        int methodId = 0;
        if (columns > kMethod && !cell(kMethod).empty()) {
            methodId = StringToInt(cell(kMethod));
        }
        // A row naming no input method is dropped rather than loaded as some other method.
        InputMethodFactory* factory =
            InputMethodManager::IsValidId(methodId) ? methods->FindFactory(methodId) : nullptr;
        if (factory == nullptr) {
            continue;
        }
        entry->inputMethod = factory->Create();
        // The check is recomputed from the parsed values, so inputMethod must be set first: its
        // factor enters the total, and the total enters the check. The file's own total cell is
        // not consulted.
        if (StringToInt(cell(kCheck)) == entry->GetCheck()) {
            Insert(std::move(entry));
        }
    }
}

void Ranking::Write(std::ostream& output) const {
    CSVFile table;
    table.AddRow();
    for (unsigned int column = 0; column < std::size(kHeader); ++column) {
        table.AddColumn(0);
        table.GetCell(0, column) = kHeader[column];
    }
    // Rows follow the ranking's order, and Insert's stable sort keeps that order for equal totals
    // when the file is read back.
    for (const auto& entry : entries_) {
        // The name as it will read back, so that the written check value holds for the row.
        AddRow(table, {IntToString(entry->version), IntToString(entry->wordcrc),
                       ToWide(GameMessage::ToMessageText(entry->name), true), entry->date.Format(u"/", u":"),
                       IntToString(entry->speed), IntToString(entry->accuracy), IntToString(entry->complete),
                       IntToString(entry->GetTotal()), IntToString(entry->GetCheck()),
                       IntToString(entry->GetInputMethodId())});
    }
    omemorystream text;
    table.Write(text);
    const char* bytes = nullptr;
    std::size_t length = 0;
    text.rdbuf()->getbuf(bytes, length);
    imemorystream plain(bytes, length);
    // Must use the same seed as the Decode in Read, or the next session could not read the file.
    Crypt(GameFixedValues::kScoreFileSeed).Encode(plain, output);
}

void Ranking::Insert(std::unique_ptr<RankingEntry> entry) {
    // Appending before the stable sort puts a newcomer behind earlier entries of equal total: 300,
    // 200 and a new 200 become 300, 200, new 200.
    entries_.push_back(std::move(entry));
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const auto& a, const auto& b) { return a->GetTotal() > b->GetTotal(); });
    // A negative setting counts as 0, which empties the ranking; cast without the clamp it would
    // become a huge limit and nothing would be trimmed.
    const std::size_t limit = static_cast<std::size_t>(std::max(g_rankCount.load(), 0));
    // Entries not moved back into entries_ below are deleted when this vector goes out of scope.
    std::vector<std::unique_ptr<RankingEntry>> all = std::move(entries_);
    entries_.clear();
    std::map<std::pair<int, int>, int> perList;
    for (auto& candidate : all) {
        // A pair seen for the first time starts at 0. The walk goes from best to worst, so the
        // 51st entry of a pair is dropped while a lower total of another pair may still be kept.
        int& count = perList[{candidate->wordcrc, candidate->GetInputMethodId()}];
        ++count;
        if (count <= kPerListLimit && entries_.size() < limit) {
            entries_.push_back(std::move(candidate));
        }
    }
}
