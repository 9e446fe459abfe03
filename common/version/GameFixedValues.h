// The fixed values that the game, the score upload, the lobby and the word list tools share.
#pragma once

// Header-only on purpose: the lobby and the tools include it without linking the game core.
// Everything here is a compile-time constant, safe to read from any thread.
//
// Two kinds of values live here:
// - Constants that stored files and several programs must agree on (the score file's scrambler
//   seed, the official word-list ids). They never change with a setting: a different value
//   would make existing score files unreadable or official lists unofficial.
// - Default addresses of the web services. Each program reads the address it uses from its own
//   settings file under the section and key named below, with the default given here, so that
//   users and tests can point it at another server.

#include <array>
#include <cstdint>
#include <string_view>

namespace GameFixedValues {

// ---- Score file ----

// Seed of the `Crypt` scramble over the whole score file. The game reads and writes the file
// with it, the score upload and the lobby read it; the upload also scrambles the stored upload
// password with it. Changing it makes every existing score file unreadable.
inline constexpr std::uint16_t kScoreFileSeed = 0x5A3C;

// ---- Word-list ids ----

// The word-list id (CRC-16 of the list file, as WordProducerFile computes it) of the official
// word lists: the only lists whose scores the web ranking accepts, that the lobby's level and the
// player list's "ネットランキング" line count. The first is the default list shipped with the
// game in word/word.txt; a test checks that the shipped file still has this id.
inline constexpr std::array<int, 3> kOfficialWordListCrcs = {0x4EB1, 0x7D3C, 0xA158};

// The shipped default list's id.
inline constexpr int kDefaultWordListCrc = kOfficialWordListCrcs[0];

// One list id is known under a second value: an earlier edition of the second official list,
// whose file differs only in bytes that do not change the words. A word list file whose CRC is
// `kWordListCrcAliasFrom` reports, and is stored everywhere as, `kWordListCrcAliasTo`.
inline constexpr int kWordListCrcAliasFrom = 0x1F0E;
inline constexpr int kWordListCrcAliasTo = kOfficialWordListCrcs[1];

// The id that a word list file reports for the CRC-16 `crc` of its bytes.
constexpr int RemapWordListCrc(int crc) {
    return crc == kWordListCrcAliasFrom ? kWordListCrcAliasTo : crc;
}

// Whether a word-list id names one of the official lists.
constexpr bool IsOfficialWordListCrc(int crc) {
    for (int official : kOfficialWordListCrcs) {
        if (crc == official) {
            return true;
        }
    }
    return false;
}

// The id every word list fetched over HTTP reports: never official, never a CRC (0 to 0xFFFF).
inline constexpr int kNetworkWordListCrc = -2;

// ---- Web services ----

// Default address of the lobby server lookup: the body lists the servers as
// name "[" host ":" port "]" entries separated by ";".
inline constexpr std::u16string_view kLobbyLocationUrl =
    u"http://www.halvex.example/quellan/lobby_location.pl";
// Default address of the official word list lookup: the body is the address of the list.
inline constexpr std::u16string_view kWordLocationUrl = u"http://www.halvex.example/quellan/word_location.pl";
// Default address of the ranking lookup: the body is the address that scores are posted to and
// that the ranking page is opened at.
inline constexpr std::u16string_view kRankingLocationUrl =
    u"http://www.halvex.example/quellan/ranking_location.pl";

// Where each program reads the lookup address it uses. The game reads the word and ranking
// lookups from its settings ("Quellan"), the lobby the lobby lookup from its own ("Lobby"). An
// absent key gives the default above. The programs only read these keys, so a settings file
// keeps following the default until the user writes a key of their own.
inline constexpr std::u16string_view kLookupSection = u"Settings";
inline constexpr std::u16string_view kLobbyLocationKey = u"LobbyLocationURL";
inline constexpr std::u16string_view kWordLocationKey = u"WordLocationURL";
inline constexpr std::u16string_view kRankingLocationKey = u"RankingLocationURL";

// ---- The maker ----

// The maker's web page, opened by the link of every program's about box, and the link's text.
inline constexpr std::u16string_view kMakerWebPage = u"http://www.halvex.example/";
inline constexpr std::u16string_view kMakerLinkText = u"Halvex System";

} // namespace GameFixedValues
