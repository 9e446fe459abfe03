// The romaji table shared by the Qwerty and Dvorak methods, and the key positions of each.
#include "input/RomajiKeyboard.h"

#include <vector>

namespace {

// Builds a rule mask at compile time by setting one bit per argument: R(3, 35) sets bits 3 and 35,
// and an empty call gives 0. The shifted 1 is 64 bits wide because the table uses numbers up to
// 37; an argument must stay below 64.
template <class... N> constexpr unsigned long long R(N... n) {
    return ((1ULL << n) | ... | 0ULL);
}

// One way to spell a chunk, with the mask that becomes the entry's RuleBits.
struct Spelling {
    // Elements left out of a row's braces are zero-initialised, so a short list gets its null end
    // without writing it.
    const char16_t* text; // null ends a list
    // A mask made by R, or 0 for a spelling without rules. Related rows share bits: 2 is set on
    // shi, sha, shu and sho, 3 on si, sya, syu and syo, so a bit changed in one row no longer
    // matches its relatives.
    unsigned long long rules;
};

// Which version test decides a chunk's spellings.
enum class Gate { None, CSpelling, She, Jy };

// One chunk with its spellings before and after a version step. The order inside a list matters:
// entries of one chunk keep their insertion order, so the first spelling is the one
// KeyDictionary::First returns, such as "si" for シ.
struct KanaRow {
    const char16_t* chunk;
    // Compared with the version in Fill; a row with None uses `open` at any version.
    Gate gate;
    // At most four spellings. ィ and ェ fill all four places and so have no null end; the loop in
    // Fill then stops at the end of the array.
    Spelling open[4];   // the spellings (with the gate open)
    // Read only while the gate is shut. A gated row must fill it, or its chunk would have no entry
    // at all below the gate's version; rows with Gate::None leave it empty.
    Spelling closed[4]; // the spellings below the gate's version
};

// From here on シェ has "sye" and "she" with rules 3 and 2; below it there is only "sye", without
// rules.
constexpr int kSheVersion = 172;
// From here on ジャ, ジュ and ジョ also accept "jya", "jyu" and "jyo", and "ja", "ju" and "jo" carry
// rule 37 besides 23.
constexpr int kJyVersion = 201;
// Shared by both keyboards, like the two versions above; only the c-spellings have a version per
// keyboard.
constexpr int kEnglishSymbolsVersion = 200;

// clang-format off
const KanaRow kKanaRows[] = {
    {u"ア", Gate::None, {{u"a", 0}}, {}},
    {u"イ", Gate::None, {{u"i", 0}}, {}},
    {u"ウ", Gate::None, {{u"u", 0}}, {}},
    {u"エ", Gate::None, {{u"e", 0}}, {}},
    {u"オ", Gate::None, {{u"o", 0}}, {}},
    {u"カ", Gate::CSpelling, {{u"ka", R(35)}, {u"ca", R(34)}}, {{u"ka", 0}}},
    {u"キ", Gate::None, {{u"ki", 0}}, {}},
    {u"ク", Gate::CSpelling, {{u"ku", R(35)}, {u"cu", R(34)}}, {{u"ku", 0}}},
    {u"ケ", Gate::None, {{u"ke", 0}}, {}},
    {u"コ", Gate::CSpelling, {{u"ko", R(35)}, {u"co", R(34)}}, {{u"ko", 0}}},
    {u"サ", Gate::None, {{u"sa", 0}}, {}},
    {u"シ", Gate::CSpelling, {{u"si", R(3, 35)}, {u"shi", R(2, 35)}, {u"ci", R(34)}}, {{u"si", R(3)}, {u"shi", R(2)}}},
    {u"ス", Gate::None, {{u"su", 0}}, {}},
    {u"セ", Gate::CSpelling, {{u"se", R(35)}, {u"ce", R(34)}}, {{u"se", 0}}},
    {u"ソ", Gate::None, {{u"so", 0}}, {}},
    {u"タ", Gate::None, {{u"ta", 0}}, {}},
    {u"チ", Gate::None, {{u"ti", R(5)}, {u"chi", R(4)}}, {}},
    {u"ツ", Gate::None, {{u"tu", R(7)}, {u"tsu", R(6)}}, {}},
    {u"テ", Gate::None, {{u"te", 0}}, {}},
    {u"ト", Gate::None, {{u"to", 0}}, {}},
    {u"ナ", Gate::None, {{u"na", 0}}, {}},
    {u"ニ", Gate::None, {{u"ni", 0}}, {}},
    {u"ヌ", Gate::None, {{u"nu", 0}}, {}},
    {u"ネ", Gate::None, {{u"ne", 0}}, {}},
    {u"ノ", Gate::None, {{u"no", 0}}, {}},
    {u"ハ", Gate::None, {{u"ha", 0}}, {}},
    {u"ヒ", Gate::None, {{u"hi", 0}}, {}},
    {u"フ", Gate::None, {{u"hu", R(9)}, {u"fu", R(8)}}, {}},
    {u"ヘ", Gate::None, {{u"he", 0}}, {}},
    {u"ホ", Gate::None, {{u"ho", 0}}, {}},
    {u"マ", Gate::None, {{u"ma", 0}}, {}},
    {u"ミ", Gate::None, {{u"mi", 0}}, {}},
    {u"ム", Gate::None, {{u"mu", 0}}, {}},
    {u"メ", Gate::None, {{u"me", 0}}, {}},
    {u"モ", Gate::None, {{u"mo", 0}}, {}},
    {u"ヤ", Gate::None, {{u"ya", 0}}, {}},
    {u"ユ", Gate::None, {{u"yu", 0}}, {}},
    {u"ヨ", Gate::None, {{u"yo", 0}}, {}},
    {u"ラ", Gate::None, {{u"ra", 0}}, {}},
    {u"リ", Gate::None, {{u"ri", 0}}, {}},
    {u"ル", Gate::None, {{u"ru", 0}}, {}},
    {u"レ", Gate::None, {{u"re", 0}}, {}},
    {u"ロ", Gate::None, {{u"ro", 0}}, {}},
    {u"ワ", Gate::None, {{u"wa", 0}}, {}},
    {u"ヲ", Gate::None, {{u"wo", 0}}, {}},
    {u"ン", Gate::None, {{u"n", 0}}, {}},
    {u"ガ", Gate::None, {{u"ga", 0}}, {}},
    {u"ギ", Gate::None, {{u"gi", 0}}, {}},
    {u"グ", Gate::None, {{u"gu", 0}}, {}},
    {u"ゲ", Gate::None, {{u"ge", 0}}, {}},
    {u"ゴ", Gate::None, {{u"go", 0}}, {}},
    {u"ザ", Gate::None, {{u"za", 0}}, {}},
    {u"ジ", Gate::None, {{u"ji", R(11)}, {u"zi", R(10)}}, {}},
    {u"ズ", Gate::None, {{u"zu", 0}}, {}},
    {u"ゼ", Gate::None, {{u"ze", 0}}, {}},
    {u"ゾ", Gate::None, {{u"zo", 0}}, {}},
    {u"ダ", Gate::None, {{u"da", 0}}, {}},
    {u"ヂ", Gate::None, {{u"di", 0}}, {}},
    {u"ヅ", Gate::None, {{u"du", 0}}, {}},
    {u"デ", Gate::None, {{u"de", 0}}, {}},
    {u"ド", Gate::None, {{u"do", 0}}, {}},
    {u"バ", Gate::None, {{u"ba", 0}}, {}},
    {u"ビ", Gate::None, {{u"bi", 0}}, {}},
    {u"ブ", Gate::None, {{u"bu", 0}}, {}},
    {u"ベ", Gate::None, {{u"be", 0}}, {}},
    {u"ボ", Gate::None, {{u"bo", 0}}, {}},
    {u"パ", Gate::None, {{u"pa", 0}}, {}},
    {u"ピ", Gate::None, {{u"pi", 0}}, {}},
    {u"プ", Gate::None, {{u"pu", 0}}, {}},
    {u"ペ", Gate::None, {{u"pe", 0}}, {}},
    {u"ポ", Gate::None, {{u"po", 0}}, {}},
    {u"ァ", Gate::None, {{u"xa", R(13)}, {u"la", R(12)}}, {}},
    {u"ィ", Gate::None, {{u"xi", R(13, 15)}, {u"li", R(12, 15)}, {u"xyi", R(13, 14)}, {u"lyi", R(12, 14)}}, {}},
    {u"ゥ", Gate::None, {{u"xu", R(13)}, {u"lu", R(12)}}, {}},
    {u"ェ", Gate::None, {{u"xe", R(13, 15)}, {u"le", R(12, 15)}, {u"xye", R(13, 14)}, {u"lye", R(12, 14)}}, {}},
    {u"ォ", Gate::None, {{u"xo", R(13)}, {u"lo", R(12)}}, {}},
    {u"ヵ", Gate::None, {{u"xka", R(13)}, {u"lxa", R(12)}}, {}},
    {u"ヶ", Gate::None, {{u"xke", R(13)}, {u"lke", R(12)}}, {}},
    {u"ッ", Gate::None, {{u"xtu", R(13)}, {u"ltu", R(12)}}, {}},
    {u"ャ", Gate::None, {{u"xya", R(13)}, {u"lya", R(12)}}, {}},
    {u"ュ", Gate::None, {{u"xyu", R(13)}, {u"lyu", R(12)}}, {}},
    {u"ョ", Gate::None, {{u"xyo", R(13)}, {u"lyo", R(12)}}, {}},
    {u"ヮ", Gate::None, {{u"xwa", R(13)}, {u"lwa", R(12)}}, {}},
    {u"ヴ", Gate::None, {{u"vu", 0}}, {}},
    {u"\u3000", Gate::None, {{u" ", 0}}, {}},
    {u"イェ", Gate::None, {{u"ye", 0}}, {}},
    {u"ウィ", Gate::None, {{u"wi", 0}}, {}},
    {u"ウェ", Gate::None, {{u"we", 0}}, {}},
    {u"ヴァ", Gate::None, {{u"va", 0}}, {}},
    {u"ヴャ", Gate::None, {{u"vya", 0}}, {}},
    {u"ヴィ", Gate::None, {{u"vi", R(17)}, {u"vyi", R(17)}}, {}},
    {u"ヴュ", Gate::None, {{u"vyu", 0}}, {}},
    {u"ヴェ", Gate::None, {{u"ve", R(17)}, {u"vye", R(16)}}, {}},
    {u"ヴォ", Gate::None, {{u"vo", 0}}, {}},
    {u"ヴョ", Gate::None, {{u"vyo", 0}}, {}},
    {u"キャ", Gate::None, {{u"kya", 0}}, {}},
    {u"キィ", Gate::None, {{u"kyi", 0}}, {}},
    {u"キュ", Gate::None, {{u"kyu", 0}}, {}},
    {u"キェ", Gate::None, {{u"kye", 0}}, {}},
    {u"キョ", Gate::None, {{u"kyo", 0}}, {}},
    {u"ギャ", Gate::None, {{u"gya", 0}}, {}},
    {u"ギィ", Gate::None, {{u"gyi", 0}}, {}},
    {u"ギュ", Gate::None, {{u"gyu", 0}}, {}},
    {u"ギェ", Gate::None, {{u"gye", 0}}, {}},
    {u"ギョ", Gate::None, {{u"gyo", 0}}, {}},
    {u"クァ", Gate::None, {{u"qa", R(19, 21)}, {u"qwa", R(18)}, {u"kwa", R(20)}}, {}},
    {u"クィ", Gate::None, {{u"qyi", R(19)}, {u"qwi", R(18)}}, {}},
    {u"クェ", Gate::None, {{u"qe", R(19)}, {u"qwe", R(18)}}, {}},
    {u"クォ", Gate::None, {{u"qo", R(19)}, {u"qwo", R(18)}}, {}},
    {u"グァ", Gate::None, {{u"gwa", 0}}, {}},
    {u"グィ", Gate::None, {{u"gwi", 0}}, {}},
    {u"グゥ", Gate::None, {{u"gwu", 0}}, {}},
    {u"グェ", Gate::None, {{u"gwe", 0}}, {}},
    {u"グォ", Gate::None, {{u"gwo", 0}}, {}},
    {u"シャ", Gate::None, {{u"sya", R(3)}, {u"sha", R(2)}}, {}},
    {u"シィ", Gate::None, {{u"syi", 0}}, {}},
    {u"シュ", Gate::None, {{u"syu", R(3)}, {u"shu", R(2)}}, {}},
    {u"シェ", Gate::She, {{u"sye", R(3)}, {u"she", R(2)}}, {{u"sye", 0}}},
    {u"ショ", Gate::None, {{u"syo", R(3)}, {u"sho", R(2)}}, {}},
    {u"ジャ", Gate::Jy, {{u"ja", R(23, 37)}, {u"jya", R(23, 36)}, {u"zya", R(22)}}, {{u"ja", R(23)}, {u"zya", R(22)}}},
    {u"ジィ", Gate::None, {{u"jyi", R(23)}, {u"zyi", R(22)}}, {}},
    {u"ジュ", Gate::Jy, {{u"ju", R(23, 37)}, {u"jyu", R(23, 36)}, {u"zyu", R(22)}}, {{u"ju", R(23)}, {u"zyu", R(22)}}},
    {u"ジェ", Gate::None, {{u"je", R(23)}, {u"zye", R(22)}}, {}},
    {u"ジョ", Gate::Jy, {{u"jo", R(23, 37)}, {u"jyo", R(23, 36)}, {u"zyo", R(22)}}, {{u"jo", R(23)}, {u"zyo", R(22)}}},
    {u"スァ", Gate::None, {{u"swa", R(22)}}, {}},
    {u"スィ", Gate::None, {{u"swi", R(22)}}, {}},
    {u"スゥ", Gate::None, {{u"swu", R(22)}}, {}},
    {u"スェ", Gate::None, {{u"swe", R(22)}}, {}},
    {u"スォ", Gate::None, {{u"swo", R(22)}}, {}},
    {u"チャ", Gate::None, {{u"tya", R(26)}, {u"cha", R(4, 27, 29)}, {u"cya", R(5, 27, 28)}}, {}},
    {u"チィ", Gate::None, {{u"tyi", 0}}, {}},
    {u"チュ", Gate::None, {{u"tyu", R(26)}, {u"chu", R(4, 27, 29)}, {u"cyu", R(5, 27, 28)}}, {}},
    {u"チェ", Gate::None, {{u"tye", R(26)}, {u"che", R(4, 27, 29)}, {u"cye", R(5, 27, 28)}}, {}},
    {u"チョ", Gate::None, {{u"tyo", R(26)}, {u"cho", R(4, 27, 29)}, {u"cyo", R(5, 27, 28)}}, {}},
    {u"ヂャ", Gate::None, {{u"dya", 0}}, {}},
    {u"ヂィ", Gate::None, {{u"dyi", 0}}, {}},
    {u"ヂュ", Gate::None, {{u"dyu", 0}}, {}},
    {u"ヂェ", Gate::None, {{u"dye", 0}}, {}},
    {u"ヂョ", Gate::None, {{u"dyo", 0}}, {}},
    {u"ツァ", Gate::None, {{u"tsa", 0}}, {}},
    {u"ツィ", Gate::None, {{u"tsi", 0}}, {}},
    {u"ツェ", Gate::None, {{u"tse", 0}}, {}},
    {u"ツォ", Gate::None, {{u"tso", 0}}, {}},
    {u"テャ", Gate::None, {{u"tha", 0}}, {}},
    {u"ティ", Gate::None, {{u"thi", 0}}, {}},
    {u"テュ", Gate::None, {{u"thu", 0}}, {}},
    {u"テェ", Gate::None, {{u"the", 0}}, {}},
    {u"テョ", Gate::None, {{u"tho", 0}}, {}},
    {u"デャ", Gate::None, {{u"dha", 0}}, {}},
    {u"ディ", Gate::None, {{u"dhi", 0}}, {}},
    {u"デュ", Gate::None, {{u"dhu", 0}}, {}},
    {u"デェ", Gate::None, {{u"dhe", 0}}, {}},
    {u"デョ", Gate::None, {{u"dho", 0}}, {}},
    {u"トァ", Gate::None, {{u"twa", 0}}, {}},
    {u"トィ", Gate::None, {{u"twi", 0}}, {}},
    {u"トゥ", Gate::None, {{u"twu", 0}}, {}},
    {u"トェ", Gate::None, {{u"twe", 0}}, {}},
    {u"トォ", Gate::None, {{u"two", 0}}, {}},
    {u"ドァ", Gate::None, {{u"dwa", 0}}, {}},
    {u"ドィ", Gate::None, {{u"dwi", 0}}, {}},
    {u"ドゥ", Gate::None, {{u"dwu", 0}}, {}},
    {u"ドェ", Gate::None, {{u"dwe", 0}}, {}},
    {u"ドォ", Gate::None, {{u"dwo", 0}}, {}},
    {u"ニャ", Gate::None, {{u"nya", 0}}, {}},
    {u"ニィ", Gate::None, {{u"nyi", 0}}, {}},
    {u"ニュ", Gate::None, {{u"nyu", 0}}, {}},
    {u"ニェ", Gate::None, {{u"nye", 0}}, {}},
    {u"ニョ", Gate::None, {{u"nyo", 0}}, {}},
    {u"ヒャ", Gate::None, {{u"hya", 0}}, {}},
    {u"ヒィ", Gate::None, {{u"hyi", 0}}, {}},
    {u"ヒュ", Gate::None, {{u"hyu", 0}}, {}},
    {u"ヒェ", Gate::None, {{u"hye", 0}}, {}},
    {u"ヒョ", Gate::None, {{u"hyo", 0}}, {}},
    {u"ビャ", Gate::None, {{u"bya", 0}}, {}},
    {u"ビィ", Gate::None, {{u"byi", 0}}, {}},
    {u"ビュ", Gate::None, {{u"byu", 0}}, {}},
    {u"ビェ", Gate::None, {{u"bye", 0}}, {}},
    {u"ビョ", Gate::None, {{u"byo", 0}}, {}},
    {u"ピャ", Gate::None, {{u"pya", 0}}, {}},
    {u"ピュ", Gate::None, {{u"pyu", 0}}, {}},
    {u"ピェ", Gate::None, {{u"pye", 0}}, {}},
    {u"ピョ", Gate::None, {{u"pyo", 0}}, {}},
    {u"ファ", Gate::None, {{u"fa", R(25)}, {u"fya", R(24)}}, {}},
    {u"フィ", Gate::None, {{u"fi", R(25)}, {u"fyi", R(24)}}, {}},
    {u"フュ", Gate::None, {{u"fyu", R(24)}}, {}},
    {u"フェ", Gate::None, {{u"fe", R(25)}, {u"fye", R(24)}}, {}},
    {u"フォ", Gate::None, {{u"fo", R(25)}}, {}},
    {u"フョ", Gate::None, {{u"fyo", 0}}, {}},
    {u"ミャ", Gate::None, {{u"mya", 0}}, {}},
    {u"ミィ", Gate::None, {{u"myi", 0}}, {}},
    {u"ミュ", Gate::None, {{u"myu", 0}}, {}},
    {u"ミェ", Gate::None, {{u"mye", 0}}, {}},
    {u"ミョ", Gate::None, {{u"myo", 0}}, {}},
    {u"リャ", Gate::None, {{u"rya", 0}}, {}},
    {u"リィ", Gate::None, {{u"ryi", 0}}, {}},
    {u"リュ", Gate::None, {{u"ryu", 0}}, {}},
    {u"リェ", Gate::None, {{u"rye", 0}}, {}},
    {u"リョ", Gate::None, {{u"ryo", 0}}, {}},
};
// clang-format on

// The ASCII symbols in the order of RomajiKeyboard::symbols, each with the Japanese and
// full-width chunks that are typed and shown as it.
struct SymbolRow {
    // Both the search key in Filler::KeyOf and the text that the chunks in `others` are typed as.
    char16_t ascii;
    // Each of these becomes a dictionary chunk of its own: 、 and ， are two chunks that are both
    // typed with the comma key.
    const char16_t* others[2]; // null when fewer
};

// The index is the link to the key tables: `[` stands at 16 here, so its keys are symbols[16], on
// Qwerty 0x1A for the Japanese layout and 0x91 for the English one. Moving a row here without
// moving the same row in both keyboards gives symbols the wrong keys.
const SymbolRow kSymbolRows[32] = {
    {u'-', {u"ー"}},        {u'^', {u"＾"}},        {u'\\', {u"￥"}},       {u'!', {u"！"}},
    {u'"', {u"\u201D"}},    {u'#', {u"＃"}},        {u'$', {u"＄"}},        {u'%', {u"％"}},
    {u'&', {u"＆"}},        {u'\'', {u"\u2019"}},   {u'(', {u"（"}},        {u')', {u"）"}},
    {u'=', {u"＝"}},        {u'~', {u"\uFF5E"}},    {u'|', {u"｜"}},        {u'@', {u"＠"}},
    {u'[', {u"「", u"［"}}, {u'`', {u"\u2018"}},    {u'{', {u"｛"}},        {u';', {u"；"}},
    {u':', {u"："}},        {u']', {u"」", u"］"}}, {u'+', {u"＋"}},        {u'*', {u"＊"}},
    {u'}', {u"｝"}},        {u',', {u"、", u"，"}}, {u'.', {u"。", u"．"}}, {u'/', {u"・", u"／"}},
    {u'<', {u"＜"}},        {u'>', {u"＞"}},        {u'?', {u"？"}},        {u'_', {u"＿"}},
};

// The order in which the ASCII symbol chunks are added (after the Japanese ones).
constexpr char16_t kAsciiSymbolOrder[] = u"-^\\@[;:],./!\"#$%&'()=~|`{+*}<>?_";

// Used for the small letters and, shifted by a constant, for the capitals. The order has no effect
// on lookups, because the dictionary sorts by chunk and each letter is added once.
const char16_t kLetterRows[] = u"qwertyuiopasdfghjklzxcvbnm";
// The zero at the end of the literal stops the loop in Fill.
const char16_t kDigits[] = u"1234567890";

// Turns the characters of a spelling into key codes for one keyboard and layout and stores the
// result as an entry. It keeps references to the keyboard and the dictionary, so it must not
// outlive them; Fill uses it as a local object.
class Filler {
public:
    // The layout is settled once here, so every symbol added through one Filler comes from the
    // same column of the key table.
    Filler(const RomajiKeyboard& keyboard, KeyDictionary& dictionary, bool english)
        : keyboard_(keyboard), dictionary_(dictionary), english_(english) {}

    // The key of one character of a spelling: letters, capitals, digits and the space.
    KeyCode KeyOf(char16_t c) const {
        // The letter's distance from a is its index: c is 2, which gives 0x2E on Qwerty and 0x17
        // on Dvorak.
        if (c >= u'a' && c <= u'z') {
            return keyboard_.letters[c - u'a'];
        }
        if (c >= u'A' && c <= u'Z') {
            // The same key with the Shift flag, so A becomes 0x1E | 0x100 = 0x11E, a different key
            // code from a.
            return keyboard_.letters[c - u'A'] | kKeyShift;
        }
        if (c >= u'1' && c <= u'9') {
            // The digit keys 1 to 9 have consecutive scan codes on both keyboards: 7 gives 0x02 +
            // 6 = 0x08.
            return 0x02 + (c - u'1');
        }
        if (c == u'0') {
            // The 0 key follows 9 on the keyboard but precedes 1 in the character set, so the
            // formula above would give 0x01.
            return 0x0B;
        }
        if (c == u' ') {
            // Also reached for the full-width space, whose table row spells it as an ordinary
            // space.
            return 0x39;
        }
        // The bound must equal the length of kSymbolRows and of `symbols`, since `i` indexes both.
        for (std::size_t i = 0; i < 32; ++i) {
            if (kSymbolRows[i].ascii == c) {
                // The symbol codes already contain Shift where it is needed: @ on Qwerty is 0x91
                // on the Japanese layout but 0x103, Shift with the 2 key, on the English one.
                return english_ ? keyboard_.symbols[i].english : keyboard_.symbols[i].japanese;
            }
        }
        // No key is known for the character. The texts in this table do not lead here; a new one
        // with, say, an accented letter would put key code 0 into its entry.
        return 0;
    }

    // Makes one key per character, as romaji entries require: "shi" on Qwerty gives 0x1F, 0x23,
    // 0x17. `chunk` is what the word contains and `text` what is typed for it; they are equal for
    // ASCII characters and differ for kana.
    void Add(const char16_t* chunk, const char16_t* text, unsigned long long rules) {
        for (const char16_t* p = text; *p != u'\0'; ++p) {
            keys_.push_back(KeyOf(*p));
        }
        // This call also empties `keys_`. Without that, the next spelling would begin with the
        // keys of this one.
        AddKeyEntry(keys_, dictionary_, chunk, text, RuleBits(rules));
    }

private:
    const RomajiKeyboard& keyboard_;
    KeyDictionary& dictionary_;
    // Matters for symbols only; letters, digits and the space have the same keys on both layouts.
    bool english_;
    // Working space for the spelling being added, empty between calls of Add.
    std::vector<KeyCode> keys_;
};

} // namespace

// Adds the kana rows, then digits, small letters, capitals, the space, the Japanese and full-width
// symbols, and last the ASCII symbols. Version and language are applied while filling, so a change
// of either needs a newly filled dictionary. Entries are appended and nothing is cleared: a second
// call on the same dictionary would double every entry.
void RomajiKeyboard::Fill(KeyDictionary& dictionary, int version, int language) const {
    // The English symbol keys exist from version 200; below it the language is not looked at.
    const bool english = version >= kEnglishSymbolsVersion && language != 0;
    Filler filler(*this, dictionary, english);

    for (const KanaRow& row : kKanaRows) {
        // Stays true for Gate::None, which selects `open`.
        bool open = true;
        switch (row.gate) {
        case Gate::None:
            break;
        case Gate::CSpelling:
            // The one gate that depends on the keyboard: at version 182 カ can be typed "ka" or
            // "ca" on Qwerty (from 182), but only "ka" on Dvorak (from 183).
            open = version >= cSpellingVersion;
            break;
        case Gate::She:
            // Version 171 gives シェ one spelling, version 172 two.
            open = version >= kSheVersion;
            break;
        case Gate::Jy:
            // At version 200 ジャ has "ja" and "zya"; at 201 "jya" is added between them.
            open = version >= kJyVersion;
            break;
        }
        // Both lists are arrays of four, so the conditional picks one of them without a copy.
        for (const Spelling& s : open ? row.open : row.closed) {
            // Ends this chunk's list only; the outer loop goes on with the next row. Without this
            // test, Add would read through a null text.
            if (s.text == nullptr) {
                break;
            }
            filler.Add(row.chunk, s.text, s.rules);
        }
    }

    // A one-character string reused for the rest of the method; the second element stays zero as
    // its end. Reuse is possible because each entry stores copies of the chunk and the text.
    char16_t one[2] = {u'\0', u'\0'};
    for (const char16_t* p = kDigits; *p != u'\0'; ++p) {
        one[0] = *p;
        // Chunk and text are the same here, so a digit in a word is shown and typed as itself,
        // without rules.
        filler.Add(one, one, 0);
    }
    for (const char16_t* p = kLetterRows; *p != u'\0'; ++p) {
        one[0] = *p;
        filler.Add(one, one, 0);
    }
    for (const char16_t* p = kLetterRows; *p != u'\0'; ++p) {
        // Moves the letter to the capitals: q (0x71) - 0x61 + 0x41 = 0x51, which is Q. Capitals
        // are chunks of their own, and KeyOf adds Shift to their keys.
        one[0] = static_cast<char16_t>(*p - u'a' + u'A');
        filler.Add(one, one, 0);
    }
    // The ASCII space needs its own entry beside the full-width one of the kana rows, because the
    // two are different chunks; both are typed with key 0x39.
    filler.Add(u" ", u" ", 0);

    // Here chunk and text differ: ー is stored with the text "-" and the key of the minus sign, so
    // the entry holds the character to type instead of the one in the word.
    for (const SymbolRow& row : kSymbolRows) {
        one[0] = row.ascii;
        for (const char16_t* other : row.others) {
            // Rows with a single chunk leave the second pointer null.
            if (other != nullptr) {
                filler.Add(other, one, 0);
            }
        }
    }
    // The ASCII symbols as chunks of their own. KeyOf finds each one by its character, so this
    // order need not agree with the order of the key tables.
    for (const char16_t* p = kAsciiSymbolOrder; *p != u'\0'; ++p) {
        one[0] = *p;
        filler.Add(one, one, 0);
    }
}

// clang-format off
const RomajiKeyboard RomajiKeyboard::kQwerty = {
    {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C},
    {{
        {0x0C, 0x0C},   // -
        {0x90, 0x107},  // ^
        {0x7D, 0x1B},   // backslash
        {0x102, 0x102}, // !
        {0x103, 0x192}, // "
        {0x104, 0x104}, // #
        {0x105, 0x105}, // $
        {0x106, 0x106}, // %
        {0x107, 0x108}, // &
        {0x108, 0x92},  // '
        {0x109, 0x10A}, // (
        {0x10A, 0x10B}, // )
        {0x10C, 0x90},  // =
        {0x190, 0x194}, // ~
        {0x17D, 0x11B}, // |
        {0x91, 0x103},  // @
        {0x1A, 0x91},   // [
        {0x191, 0x94},  // `
        {0x11A, 0x191}, // {
        {0x27, 0x27},   // ;
        {0x92, 0x127},  // :
        {0x1B, 0x1A},   // ]
        {0x127, 0x190}, // +
        {0x192, 0x109}, // *
        {0x11B, 0x11A}, // }
        {0x33, 0x33},   // ,
        {0x34, 0x34},   // .
        {0x35, 0x35},   // /
        {0x133, 0x133}, // <
        {0x134, 0x134}, // >
        {0x135, 0x135}, // ?
        {0x12B, 0x10C}, // _
    }},
    182,
};

// Letters and symbols trade places against Qwerty: w sits on 0x33, the Qwerty comma key, and the
// comma on 0x11, the Qwerty w key. A key code therefore says nothing about its character without
// the keyboard it belongs to. Digits are absent because KeyOf computes them for both keyboards.
const RomajiKeyboard RomajiKeyboard::kDvorak = {
    {0x1E, 0x31, 0x17, 0x23, 0x20, 0x15, 0x16, 0x24, 0x22, 0x2E, 0x2F, 0x19, 0x32,
     0x26, 0x1F, 0x13, 0x2D, 0x18, 0x27, 0x25, 0x21, 0x34, 0x33, 0x30, 0x14, 0x35},
    {{
        {0x92, 0x92},   // -
        {0x1B, 0x107},  // ^
        {0x7D, 0x1B},   // backslash
        {0x102, 0x102}, // !
        {0x103, 0x110}, // "
        {0x104, 0x104}, // #
        {0x105, 0x105}, // $
        {0x106, 0x106}, // %
        {0x107, 0x108}, // &
        {0x108, 0x10},  // '
        {0x109, 0x10A}, // (
        {0x10A, 0x10B}, // )
        {0x192, 0x1A},  // =
        {0x11B, 0x194}, // ~
        {0x17D, 0x11B}, // |
        {0x1A, 0x103},  // @
        {0x0C, 0x0C},   // [
        {0x11A, 0x94},  // `
        {0x10C, 0x10C}, // {
        {0x2C, 0x2C},   // ;
        {0x10, 0x12C},  // :
        {0x90, 0x90},   // ]
        {0x12C, 0x11A}, // +
        {0x110, 0x109}, // *
        {0x190, 0x190}, // }
        {0x11, 0x11},   // ,
        {0x12, 0x12},   // .
        {0x91, 0x91},   // /
        {0x111, 0x111}, // <
        {0x112, 0x112}, // >
        {0x191, 0x191}, // ?
        {0x12B, 0x192}, // _
    }},
    183,
};
// clang-format on
