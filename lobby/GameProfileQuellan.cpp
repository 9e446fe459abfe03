// The game profile of the typing game Quellan: its names, four players, and the user's level read
// from the game's score file.
#include "lobby/GameProfileQuellan.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/CSVFile.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/KanjiReader.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/version/GameFixedValues.h"
#include "lobby/GameProfileDialogs.h"
#include "lobby/LoadResourceText.h"
#include "platform/myexception.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Turns the game's score file into a short level text and keeps the two settings that choose how
// it is worked out. GetLevelText finds the file's name in the game's own settings and opens it;
// LevelText decodes it into memory, parses it as a table and picks the best row. Customize and
// Load change the two settings. CompareLevel reads the number back out of a finished text, so it
// depends on the format that LevelText builds.
std::map<int, std::u16string> InputMethodNames() {
    std::map<int, std::u16string> names;
    for (int id = 0; id <= 4; ++id) {
        names[id] = LoadResourceText(kLobbyStringInputMethod0 + id);
    }
    return names;
}

// Score file columns that the level reads.
constexpr unsigned int kColumnWordCrc = 1;
constexpr unsigned int kColumnTotal = 7;
constexpr unsigned int kColumnMethod = 9;
// A row of fewer fields than this is damaged.
constexpr unsigned int kLeastFields = 9;

} // namespace

GameProfileQuellan::GameProfileQuellan() : GameProfileQuellan(FilePath(GetProgramPath()).GetDirectory()) {}

GameProfileQuellan::GameProfileQuellan(std::u16string programFolder)
    : programFolder_(std::move(programFolder)), inputMethodNames_(InputMethodNames()) {}

std::u16string GameProfileQuellan::InputMethodName(int id) const {
    const auto found = inputMethodNames_.find(id);
    return found == inputMethodNames_.end() ? std::u16string() : found->second;
}

std::u16string GameProfileQuellan::GetLevelText() {
    std::u16string scoreName;
    try {
        const std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(kKeyName);
        config->SetSection(u"Settings");
        scoreName = config->GetString(u"ScoreName", u"score.qk");
        config->ClearSection();
    } catch (const myexception&) {
        return {};
    }
    std::ifstream file(ToSystemPath(scoreName), std::ios::binary);
    if (!file) {
        return {};
    }
    return LevelText(file);
}

std::u16string GameProfileQuellan::LevelText(std::istream& scoreFile) const {
    std::stringstream plain;
    try {
        Crypt(GameFixedValues::kScoreFileSeed).Decode(scoreFile, plain);
    } catch (const myexception&) {
        return {};
    }
    CSVFile table;
    try {
        table.Read(plain);
    } catch (const KanjiReader::cant_convert&) {
        // A line that is not Shift-JIS text (a damaged file, or one scrambled with another seed)
        // ends the reading like the end of the file: the rows before it are evaluated.
    }
    if (table.GetRowCount() == 0) {
        return {};
    }
    // Both settings are copied before the loop, so every row is judged by the same values even
    // when the user-interface thread changes them meanwhile.
    const bool oneMethod = levelType_;
    const int chosenMethod = levelInputMethod_;
    // Starts below level 0, so a counting row with a total of 0 still gives a level, while a pass
    // without counting rows stays at -1 and gives an empty text.
    int best = -1;
    int bestMethod = 0;
    // Row 0 is the header. A file with nothing else skips the loop and ends with an empty text.
    for (unsigned int row = 1; row < table.GetRowCount(); ++row) {
        const unsigned int fields = table.GetColumnCount(row);
        if (fields < kLeastFields) {
            // One short row discards the whole result, including levels already found in earlier
            // rows.
            return {};
        }
        const int wordCrc = StringToInt(table.GetCell(row, kColumnWordCrc));
        const int total = StringToInt(table.GetCell(row, kColumnTotal));
        // Column 9 is the tenth field, so a row of exactly nine fields passes the check above
        // without naming a method. Such a row, like one with an empty cell there, counts for
        // method 0.
        int method = 0;
        if (fields > kColumnMethod && !table.GetCell(row, kColumnMethod).empty()) {
            method = StringToInt(table.GetCell(row, kColumnMethod));
        }
        if (!GameFixedValues::IsOfficialWordListCrc(wordCrc) || (oneMethod && method != chosenMethod)) {
            continue;
        }
        // Whole-number division: a total of 59999 gives level 5.
        const int level = total / 10000;
        // Levels are compared, not totals, and a tie keeps the earlier row. After a row with
        // 50000, one with 59999 is also level 5 and does not replace the method shown.
        if (level > best) {
            best = level;
            bestMethod = method;
        }
    }
    if (best < 0) {
        return {};
    }
    return u"Lv " + IntToString(best) + u"(" + InputMethodName(bestMethod) + u") ";
}

std::u16string GameProfileQuellan::GetGameVersion() {
    struct stat status {};
    const std::string program = ToSystemPath(programFolder_ + GetProgramName());
    // An empty folder is refused because the bare program name would then be looked up in the
    // current directory. A directory with the program's name does not count either.
    if (programFolder_.empty() || ::stat(program.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return kGameVersion;
}

void GameProfileQuellan::Customize() {
    GameProfileDialogs* dialogs = GameProfileDialogs::Get();
    if (dialogs == nullptr) {
        return;
    }
    int radioChoice = levelType_ ? 1 : 0;
    std::vector<std::u16string> names;
    for (const auto& [id, name] : inputMethodNames_) {
        names.push_back(name);
    }
    std::u16string chosenName = InputMethodName(levelInputMethod_);
    // Both settings are still untouched at this point, so a cancelled dialog leaves them as they
    // were.
    if (dialogs->RunQuellanDialog(radioChoice, names, chosenName) != GameProfileDialogs::kOk) {
        return;
    }
    levelType_ = radioChoice != 0;
    // Every id whose name equals the choice: the last equal name wins; none leaves it as it was.
    for (const auto& [id, name] : inputMethodNames_) {
        if (name == chosenName) {
            levelInputMethod_ = id;
        }
    }
}

int GameProfileQuellan::CompareLevel(const std::u16string& a, const std::u16string& b) {
    // substr(2) throws for a text shorter than two characters, so those go to the base comparison.
    // A text of exactly two passes and leaves an empty number part.
    if (a.size() < 2 || b.size() < 2) {
        return GameProfile::CompareLevel(a, b);
    }
    // Comparing numbers puts "Lv 9" below "Lv 12"; the base comparison would put it above, because
    // '9' is greater than '1'.
    const int levelA = StringToInt(a.substr(2));
    const int levelB = StringToInt(b.substr(2));
    return levelA > levelB ? 1 : (levelA == levelB ? 0 : -1);
}

void GameProfileQuellan::Load(ApplicationConfig& config) {
    config.SetSection(kKeyName);
    levelType_ = config.GetBool(u"LevelType", false);
    levelInputMethod_ = config.GetInt(u"LevelInputMethod", 0);
    config.ClearSection();
}

void GameProfileQuellan::Save(ApplicationConfig& config) {
    // The section and key names must match those in Load, or the saved choice is replaced by the
    // defaults at the next start.
    config.SetSection(kKeyName);
    config.SetBool(u"LevelType", levelType_);
    config.SetInt(u"LevelInputMethod", levelInputMethod_);
    config.ClearSection();
}
