// Every setting of the lobby program, read once at start and written back at exit.
#pragma once

#include <cstdint>
#include <string>

class ApplicationConfig;

// The settings live in section "Settings" of the configuration "Lobby": the file "Lobby_u.ini" in
// the current directory, or, for reading only, the older profile "Lobby.ini". Each game profile
// keeps its own section in the same store (named by its key name). Building the object registers
// the typing game's profile factory with the GameProfileManager; deleting it deletes the manager
// with every factory and profile.
//
// One object per process, reached through GetInstance; the lobby's user-interface thread alone
// uses it. The members below are read and written directly by the window, its views and dialogs;
// the texts with accessors are the ones other parts take copies of.
//
// The password is kept in memory as typed. In the file it is scrambled (Crypt with
// kPasswordSeed) and written as lower-case hexadecimal; that only keeps it from being read at a
// glance, so Save makes the file readable and writable by its owner only. It is never logged.
class LobbyConfig {
public:
    // The seed of the password's scramble in the settings file.
    static constexpr std::uint16_t kPasswordSeed = 0x2E71;
    // The most password bytes read back from the file (512 hexadecimal digits); a longer stored
    // value is cut there.
    static constexpr size_t kMaxPasswordBytes = 256;

    // The settings object, built (not loaded) on the first call, again after DeleteInstance.
    static LobbyConfig& GetInstance();
    // Deletes the object: the window does so after saving, at the end of the run.
    static void DeleteInstance();

    virtual ~LobbyConfig();
    LobbyConfig(const LobbyConfig&) = delete;
    LobbyConfig& operator=(const LobbyConfig&) = delete;

    // Reads every setting, then every profile's section. A missing file or key gives the default;
    // a store that fails stops the reading there (what was read stays) and nothing is reported.
    virtual void Load();
    // Writes every setting but "ServerName", then every profile's section, to "Lobby_u.ini"
    // (readable by its owner only). A failure stops the writing and is not reported.
    virtual void Save();

    std::u16string GetServerName() const { return serverName_; }
    void SetServerName(std::u16string value) { serverName_ = std::move(value); }
    std::u16string GetSoundName() const { return soundName_; }
    void SetSoundName(std::u16string value) { soundName_ = std::move(value); }
    std::u16string GetKeywords() const { return keywords_; }
    void SetKeywords(std::u16string value) { keywords_ = std::move(value); }
    std::u16string GetIgnores() const { return ignores_; }
    void SetIgnores(std::u16string value) { ignores_ = std::move(value); }
    // The password as typed (deciphered).
    std::u16string GetPassword() const { return password_; }
    void SetPassword(std::u16string value) { password_ = std::move(value); }
    std::u16string GetLogName() const { return logName_; }
    void SetLogName(std::u16string value) { logName_ = std::move(value); }
    std::u16string GetFontName() const { return fontName_; }
    void SetFontName(std::u16string value) { fontName_ = std::move(value); }

    // "PlayerName": the user's handle.
    std::u16string playerName;
    // "Sound": play the alert sound on alerts ("SoundName" is its WAVE file; empty: the beep).
    bool sound = false;
    // "FlashWindow": flash the inactive window on alerts.
    bool flashWindow = false;
    // "Color": the user's chat colour, 0x00BBGGRR.
    int color = 0;
    // "SplitterWidth", "SplitterHeight": the window's first column and first row, in pixels.
    int splitterWidth = 0;
    int splitterHeight = 0;
    // "SaveLog": append chat lines to the daily chat log in "LogName".
    bool saveLog = false;
    // "SystemMessage": show system lines.
    bool systemMessage = false;
    // "Keyword": alert only for lines holding one of "Keywords".
    bool keyword = false;
    // "UsePassword": send the stored password at login.
    bool usePassword = false;
    // "Ignore": the ignore flag of the settings page ("Ignores" holds the handles).
    bool ignore = false;
    // "FontSize" (points), "FontBold", "FontItalic": the chat font, with "FontName".
    int fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    // "Rozi", "IdleTime": switch the status to away after this many idle minutes.
    bool idle = false;
    int idleTime = 0;
    // "UseBossKey", "BossKey", "BossModifier": the hot key that hides the program (a virtual-key
    // code, and modifier bits Alt 1, Control 2, Shift 4).
    bool useBossKey = false;
    int bossKey = 0;
    int bossModifier = 0;
    // "WindowX", "WindowY", "WindowWidth", "WindowHeight": the main window's place and size.
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // "MemberColumn0" to "MemberColumn3", "RoomColumn0", "RoomColumn1": list column widths.
    int memberColumn[4] = {0, 0, 0, 0};
    int roomColumn[2] = {0, 0};
    // "LobbyLocationURL": the address of the lobby server lookup. Read only: the file keeps
    // following the built-in default until the user writes the key.
    std::u16string lobbyLocationUrl;

protected:
    // Every member empty, zero or off; registers the typing game's profile factory.
    LobbyConfig();

private:
    void ReadSettings(ApplicationConfig& config);
    void WriteSettings(ApplicationConfig& config) const;

    std::u16string serverName_;
    std::u16string soundName_;
    std::u16string keywords_;
    std::u16string ignores_;
    std::u16string password_;
    std::u16string fontName_;
    std::u16string logName_;
};
