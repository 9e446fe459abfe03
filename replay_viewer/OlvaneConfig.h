// The replay viewer's settings: the list's column widths and the listed folder.
#pragma once

#include <array>
#include <string>

// Stored in the section "Settings" of "Olvane_u.ini" in the current directory (or, when only the
// older "Olvane.ini" is there, in the program's profile). One object per process, made by the
// first GetInstance and deleted by DeleteInstance (the main window's destructor does so after
// Write). User-interface thread only.
class OlvaneConfig {
public:
    static constexpr std::size_t kColumnCount = 8;
    // The widths in pixels of the columns "名前", "サイズ", "日付", "総時間" and "プレイヤー1" to
    // "プレイヤー4", stored under "Column1" to "Column8".
    static constexpr std::array<int, kColumnCount> kDefaultColumns = {220, 75, 165, 95, 120, 120, 120, 120};

    static OlvaneConfig* GetInstance();
    static void DeleteInstance();

    virtual ~OlvaneConfig() = default;
    OlvaneConfig(const OlvaneConfig&) = delete;
    OlvaneConfig& operator=(const OlvaneConfig&) = delete;

    // Reads the nine keys, each with its default. A settings file that cannot be read leaves the
    // values as they were.
    virtual void Read();
    // Writes the nine keys; a file that cannot be written is left as it was and the values are
    // lost.
    virtual void Write();

    std::array<int, kColumnCount> Column = kDefaultColumns;
    // The listed folder; empty means the folder "replay" beside the program.
    std::u16string Path;

protected:
    OlvaneConfig() = default;
};
