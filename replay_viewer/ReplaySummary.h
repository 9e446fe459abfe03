// One replay file as the replay list shows it: name, size, date, playing time and players.
#pragma once

#include "common/foundation/DateTime.h"
#include "game/message/MessageHolder.h"
#include "game/message/ReplayReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DiskItem;

// A plain value, built on the loader thread and handed to the list on the user-interface thread.
struct ReplaySummary {
    // The file's path relative to the listed folder ("sub/a.qp" for a file in a subfolder).
    std::u16string name;
    // False when the file's name, or a folder's on its way, is not valid UTF-8: `name` then shows
    // those bytes as U+FFFD and leads to no file, so the list cannot play, rename or delete it.
    bool nameExact = true;
    // The size in KiB, rounded up.
    std::uint32_t sizeKiB = 0;
    // The file's last write time, in UTC as the listing gives it.
    DateTime date;
    // The real playing time of the longest-playing player, in milliseconds; 0 without players.
    std::int64_t totalMs = 0;
    // One "name(input method)" text per player, in the order the replay added them.
    std::vector<std::u16string> players;

    // The summary of the listed file `file` below the folder `folder`. The file is read with the
    // game's replay reader (ReplayReader, which MessageHolder::Load reads with), its records
    // taken in place as they come: the summary holds what a holder would after Load, also for a
    // damaged, cut, newer or unreadable file or one that inflates beyond `maxContentBytes` (the
    // records before the failure), so such a file still gets a summary, possibly without
    // players. The file is read through its true path (DiskItem::GetSystemPath), also when its
    // name is not valid UTF-8. Only regular files are read: a named pipe or a device with the replay
    // extension is summarised without players. Never throws for the file's content. Any thread; `reader`
    // serves one thread at a time and may read file after file.
    static ReplaySummary FromFile(const DiskItem& file, const std::u16string& folder, ReplayReader& reader,
                                  std::size_t maxContentBytes = MessageHolder::kMaxContentBytes);
    // The same with a reader of its own.
    static ReplaySummary FromFile(const DiskItem& file, const std::u16string& folder,
                                  std::size_t maxContentBytes = MessageHolder::kMaxContentBytes);

    // Takes the players and the playing time from the records of `holder`, from its first record
    // on: each typeAddPlayer adds a player (sender id and name), typePlayerInfo gives the players
    // of its sender their input method, typeAction adds its real-time delta to the players of
    // its sender. FromFile applies the same rules to the records as it reads them.
    void ReadRecords(MessageHolder& holder);

    // The texts of the list's columns: name, "%u KB", "yyyy/mm/dd hh:mm:ss", "%d 秒", then one
    // per player.
    std::u16string SizeText() const;
    std::u16string DateText() const;
    std::u16string TimeText() const;

    // The name shown for an input method id: "Qwerty", "JISかな", "NICOLA", "50音かな", "Dvorak"
    // for 0 to 4; empty for any other id (also for a player whose replay has no player
    // information).
    static std::u16string InputMethodName(int id);
};
