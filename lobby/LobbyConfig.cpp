// Every setting of the lobby program, read once at start and written back at exit.
#include "lobby/LobbyConfig.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/version/GameFixedValues.h"
#include "lobby/GameProfile.h"
#include "lobby/GameProfileFactoryQuellan.h"
#include "lobby/GameProfileManager.h"
#include "lobby/LoadResourceText.h"
#include "platform/myexception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Keeps the lobby's settings in one object made on first use and moves them between its fields and
// a configuration store. Load takes the general settings and then lets the registered game
// profiles read theirs; Save goes the same way for writing. The password passes through a scramble
// and hexadecimal text in both directions. Around the writing, Save sets the file's permissions
// first and removes an empty leftover last, an order that depends on the store being released in
// between.
LobbyConfig* g_instance = nullptr;

constexpr char16_t kBase[] = u"Lobby";
constexpr char16_t kFile[] = u"Lobby_u.ini";

// The password's bytes scrambled with the lobby's seed (the scramble undoes itself).
std::string Scramble(const std::string& bytes) {
    std::istringstream input(bytes);
    std::ostringstream output;
    Crypt(LobbyConfig::kPasswordSeed).Encode(input, output);
    return output.str();
}

// The stored "Password" value as the password: hexadecimal pairs, unscrambled, read as Shift-JIS
// from the older profile and as UTF-16 big-endian from the .ini store. A value that does not read
// as text gives the empty password.
std::u16string PasswordFromStored(const std::u16string& stored, bool shiftJIS) {
    std::vector<unsigned char> bytes = HexToBytes(stored);
    // The limit applies to the stored bytes before decoding, so an overlong value is cut and its
    // beginning is still read as a password.
    if (bytes.size() > LobbyConfig::kMaxPasswordBytes) {
        bytes.resize(LobbyConfig::kMaxPasswordBytes);
    }
    try {
        return ToWide(Scramble(std::string(bytes.begin(), bytes.end())), shiftJIS);
    } catch (const myexception&) {
        return {};
    }
}

// Reverses PasswordFromStored for the .ini form: text to UTF-16 big-endian bytes, scramble,
// hexadecimal. "A", for example, is the bytes 00 41 before the scramble.
std::u16string PasswordToStored(const std::u16string& password) {
    const std::string bytes = Scramble(ToNarrow(password, false));
    return BytesToHex(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()));
}

// Makes the settings file readable and writable by its owner only before the store saves over it
// (the save keeps the old file's permission bits), creating it empty when it is missing. True when
// it was created here.
bool MakePrivate(const std::string& path) {
    bool created = false;
    // Read access is enough for the owner to change the mode. With O_NOFOLLOW a symbolic link
    // fails with ELOOP, not ENOENT, so its target's mode is left alone and nothing is created.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL fails if the file has appeared since the first open, so created becomes true just
        // for a file made by this call.
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd >= 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
    return created;
}

} // namespace

LobbyConfig& LobbyConfig::GetInstance() {
    if (g_instance == nullptr) {
        g_instance = new LobbyConfig;
    }
    return *g_instance;
}

// References handed out by GetInstance dangle after this; a later GetInstance makes a new object
// on which Load has not run.
void LobbyConfig::DeleteInstance() {
    delete g_instance;
    g_instance = nullptr;
}

LobbyConfig::LobbyConfig() {
    // Registered in the constructor so that the factory is there before Load or Save loops over
    // the manager's list.
    GameProfileManager::GetInstance().Register(std::make_unique<GameProfileFactoryQuellan>());
}

LobbyConfig::~LobbyConfig() {
    GameProfileManager::DeleteInstance();
}

void LobbyConfig::Load() {
    try {
        const std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(kBase);
        // The general settings come first, so a failure in a game profile leaves them read.
        ReadSettings(*config);
        // ReadSettings leaves its last section selected; this ends it before the profiles read.
        config->ClearSection();
        for (GameProfileFactory* factory : GameProfileManager::GetInstance().GetFactories()) {
            factory->Create()->Load(*config);
        }
    } catch (const myexception&) {
        // What was read stays; the rest keeps its value.
    }
}

void LobbyConfig::ReadSettings(ApplicationConfig& config) {
    config.SetSection(u"Settings");
    serverName_ = config.GetString(u"ServerName", u"");
    sound = config.GetBool(u"Sound", false);
    soundName_ = config.GetString(u"SoundName", u"");
    flashWindow = config.GetBool(u"FlashWindow", true);
    color = config.GetInt(u"Color", 0);
    playerName = config.GetString(u"PlayerName", u"");
    splitterWidth = config.GetInt(u"SplitterWidth", 300);
    splitterHeight = config.GetInt(u"SplitterHeight", 200);
    saveLog = config.GetBool(u"SaveLog", true);
    systemMessage = config.GetBool(u"SystemMessage", true);
    keyword = config.GetBool(u"Keyword", false);
    keywords_ = config.GetString(u"Keywords", u"");
    usePassword = config.GetBool(u"UsePassword", false);
    ignore = config.GetBool(u"Ignore", false);
    ignores_ = config.GetString(u"Ignores", u"");
    windowX = config.GetInt(u"WindowX", 200);
    windowY = config.GetInt(u"WindowY", 200);
    windowWidth = config.GetInt(u"WindowWidth", 750);
    windowHeight = config.GetInt(u"WindowHeight", 500);
    // The type "mfc" marks the older profile, whose password is Shift-JIS; otherwise the bytes are
    // taken as UTF-16 big-endian, the form Save writes.
    password_ = PasswordFromStored(config.GetString(u"Password", u""), config.GetType() == u"mfc");
    // The default face follows the interface language: text 143 is "ＭＳ ゴシック" or "MS Sans Serif".
    fontName_ = config.GetString(u"FontName", LoadResourceText(kLobbyStringFontName));
    fontSize = config.GetInt(u"FontSize", 9);
    fontBold = config.GetBool(u"FontBold", false);
    fontItalic = config.GetBool(u"FontItalic", false);
    logName_ = config.GetString(u"LogName", u".\\chat\\");
    idle = config.GetBool(u"Rozi", true);
    idleTime = config.GetInt(u"IdleTime", 5);
    useBossKey = config.GetBool(u"UseBossKey", false);
    bossKey = config.GetInt(u"BossKey", 66);
    bossModifier = config.GetInt(u"BossModifier", 3);
    static constexpr int kMemberColumnWidths[4] = {100, 130, 180, 100};
    for (int i = 0; i < 4; ++i) {
        // The index is part of the key, MemberColumn0 to MemberColumn3; MemberColumn2, for
        // example, defaults to 180.
        memberColumn[i] = config.GetInt(u"MemberColumn" + IntToString(i), kMemberColumnWidths[i]);
    }
    static constexpr int kRoomColumnWidths[2] = {200, 70};
    for (int i = 0; i < 2; ++i) {
        roomColumn[i] = config.GetInt(u"RoomColumn" + IntToString(i), kRoomColumnWidths[i]);
    }
    // The location has a section of its own, so keys of "Settings" must be read before this line.
    config.SetSection(std::u16string(GameFixedValues::kLookupSection));
    lobbyLocationUrl = config.GetString(std::u16string(GameFixedValues::kLobbyLocationKey),
                                        std::u16string(GameFixedValues::kLobbyLocationUrl));
}

void LobbyConfig::Save() {
    const std::string path = ToSystemPath(kFile);
    // Done before anything is written, since the settings include the password.
    const bool created = MakePrivate(path);
    try {
        // Declared inside the try so that it is destroyed, and its save done, before the size
        // check below; in a wider scope the check could see a file not yet written and delete it.
        const std::unique_ptr<ApplicationConfig> config = OpenApplicationConfigWritable(kBase);
        WriteSettings(*config);
        config->ClearSection();
        for (GameProfileFactory* factory : GameProfileManager::GetInstance().GetFactories()) {
            factory->Create()->Save(*config);
        }
    } catch (const myexception&) {
        // The store is released (and saves what it holds) on the way out.
    }
    // A save that failed leaves no empty file behind, which would hide the older profile.
    struct stat status {};
    // A file that was there before, even an empty one, is kept, because created is false for it.
    if (created && ::stat(path.c_str(), &status) == 0 && status.st_size == 0) {
        ::unlink(path.c_str());
    }
}

// Key names and column numbering must match ReadSettings, or a value saved here comes back as the
// default.
void LobbyConfig::WriteSettings(ApplicationConfig& config) const {
    config.SetSection(u"Settings");
    config.SetString(u"PlayerName", playerName);
    config.SetBool(u"Sound", sound);
    config.SetString(u"SoundName", soundName_);
    config.SetBool(u"FlashWindow", flashWindow);
    config.SetInt(u"Color", color);
    config.SetInt(u"SplitterWidth", splitterWidth);
    config.SetInt(u"SplitterHeight", splitterHeight);
    config.SetBool(u"SaveLog", saveLog);
    config.SetBool(u"SystemMessage", systemMessage);
    config.SetBool(u"Keyword", keyword);
    config.SetBool(u"Ignore", ignore);
    config.SetBool(u"UsePassword", usePassword);
    config.SetString(u"Keywords", keywords_);
    config.SetString(u"Ignores", ignores_);
    config.SetInt(u"WindowX", windowX);
    config.SetInt(u"WindowY", windowY);
    config.SetInt(u"WindowWidth", windowWidth);
    config.SetInt(u"WindowHeight", windowHeight);
    // Written as UTF-16 big-endian even when it was loaded from the older profile as Shift-JIS.
    config.SetString(u"Password", PasswordToStored(password_));
    config.SetString(u"FontName", fontName_);
    config.SetInt(u"FontSize", fontSize);
    config.SetBool(u"FontBold", fontBold);
    config.SetBool(u"FontItalic", fontItalic);
    config.SetString(u"LogName", logName_);
    config.SetBool(u"Rozi", idle);
    config.SetInt(u"IdleTime", idleTime);
    config.SetBool(u"UseBossKey", useBossKey);
    config.SetInt(u"BossKey", bossKey);
    config.SetInt(u"BossModifier", bossModifier);
    for (int i = 0; i < 4; ++i) {
        config.SetInt(u"MemberColumn" + IntToString(i), memberColumn[i]);
    }
    for (int i = 0; i < 2; ++i) {
        config.SetInt(u"RoomColumn" + IntToString(i), roomColumn[i]);
    }
}
