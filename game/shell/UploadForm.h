// The form that the score upload posts to the web ranking: its fields and the bytes of its body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Ranking;
class RankingEntry;

// What the user typed into the upload dialog, and the local host's addresses. Pure values; the
// functions below keep no state and may be called from any thread.
//
// The body is a byte string of "name=value" fields joined by "&": the score fields first (when
// there is a score), then the account fields in a fixed order, every one of them in every mode.
// Texts go as Shift-JIS bytes; only "&" and "%" are escaped ("%26", "%25"), everything else,
// blanks, "=", "+" and Shift-JIS bytes included, is sent as it is: the ranking server reads
// exactly this.
struct UploadForm {
    // What the upload asks of the ranking.
    enum Mode {
        kNew = 0,    // a new ranking account
        kUpdate = 1, // a better score for an existing account
        kChange = 2, // the account's password changes
    };

    std::u16string handle;
    std::u16string password;
    // The confirmation (new) or the new password (change).
    std::u16string password2;
    // The new password's confirmation (change).
    std::u16string password3;
    std::u16string comment;
    // A web or mail address.
    std::u16string url;
    int mode = kNew;
    // The local host's numeric addresses, joined with "," and sent unescaped.
    std::vector<std::u16string> hosts;

    // "new", "update" or "change"; "new" for a mode outside 0 to 2.
    static std::u16string ModeName(int mode);

    // "&" -> "%26", "%" -> "%25", every other byte unchanged.
    static std::string Escape(std::string_view bytes);

    // The score fields of `entry`: "wordcrc=", "&speed=", "&accuracy=", "&complete=", "&date="
    // (year/month/day hour:minute:second), "&total=", "&name=" (Shift-JIS, escaped; characters
    // Shift-JIS lacks as "?"), "&check=", "&version=", "&inputmethod=", numbers in decimal.
    static std::string ScoreData(const RankingEntry& entry);

    // The first entry, in the ranking's order, of the word list `wordcrc` typed with the method
    // `inputMethodId`; null when there is none.
    static const RankingEntry* FindEntry(const Ranking& ranking, int wordcrc, int inputMethodId);

    // The whole body: `scoreData`, "&" when it is not empty, then "id=" (handle), "&password=",
    // "&password2=", "&password3=", "&comment=", "&url=", "&kind=" (ModeName) and "&host=". The
    // handle and the comment pass through JIS and back to Shift-JIS, as the ranking stores them.
    // Throws KanjiWriter::cant_convert ("Failed to convert string.") for a text that Shift-JIS
    // (or, for the handle and comment, JIS) cannot hold.
    std::string Body(const std::string& scoreData) const;
};
