// The lobby's daily chat logs: one UTF-16LE file a day in the chat log folder.
#pragma once

#include "common/foundation/DateTime.h"

#include <string>

// The file of a day is the folder text (the "LogName" setting, with its closing separator)
// followed by "YYYYMMDD.log". It starts with the byte-order mark FF FE and holds one
// "hh:mm:ss text" line after another, each ended by CR LF, two bytes a character. A line of any
// length is written whole.
//
// Nothing here reports a failure: a folder that cannot be made or a file that cannot be written
// leaves the line unlogged. User-interface thread only (the lobby writes its lines there).
class ChatLog final {
public:
    // The day's file: folder + "%04d%02d%02d.log".
    static std::u16string FileName(const std::u16string& folder, const DateTime& date);
    // Where a day's file that is not ours is set aside: folder + "%04d%02d%02d_old.log".
    static std::u16string OldFileName(const std::u16string& folder, const DateTime& date);

    // At start: when the day's file exists and does not begin with FF FE (an older program's
    // log), it is moved to the day's old name, so that the lines of this run go to a file of
    // their own. The move never replaces an existing file: when the old name is taken (or the
    // move fails otherwise) the day's file stays where it is and is appended to. True when the
    // file was moved.
    static bool SetAsideForeignLog(const std::u16string& folder, const DateTime& date);

    // Appends the line "hh:mm:ss" + " " + text + CR LF to the file of `now`'s day, making the
    // folder first when it is missing (one level), and FF FE first when the file is new. True
    // when the line was written.
    static bool Append(const std::u16string& folder, const DateTime& now, const std::u16string& text);
};
