// The word list maker's settings: the widths of the part list and of the word view's two columns.
#pragma once

#include <memory>

// Process-wide (GetInstance makes it on first use; the main window deletes it when it goes). The
// values are kept in the section "Settings" of the settings store "Tessik" (the file "Tessik_u.ini"
// in the current directory, or the older profile when only "Tessik.ini" is there). All fields are
// 0 until loaded. User-interface thread only.
class TessikConfig final {
public:
    static TessikConfig* GetInstance();
    static void DeleteInstance();

    // Reads the three widths (200 each when absent). A store that fails is given up silently: the
    // values read so far stay, the others keep their values.
    void Load();
    // Writes the three widths; a store that cannot be written keeps its old file, silently.
    void Save() const;

    int ListWidth = 0; // pixels, the part list's pane ("ListWidth")
    int Column1 = 0;   // pixels, the word view's column "漢字" ("Column1")
    int Column2 = 0;   // pixels, the word view's column "ひらがな" ("Column2")

private:
    TessikConfig() = default;
    static std::unique_ptr<TessikConfig>& Instance();
};
