// The automaton builder of 50-on kana input.
#include "input/InputAutomatonBuilder50.h"

#include "input/KanaTable.h"

namespace {

using namespace kana_table;
using namespace kana_table::key;

// Each row pairs a character with the one or two strokes that type it, and Init loads the four
// tables and the ASCII block into the dictionary. GetKeyText answers for the two mark keys itself
// and leaves the others to the base class.
const Row kFiftyPlain[] = {
    {u"ア", K1},       {u"イ", K2},     {u"ウ", K3},    {u"エ", K4},         {u"オ", K5},        {u"カ", Q},
    {u"キ", W},        {u"ク", E},      {u"ケ", R},     {u"コ", T},          {u"サ", A},         {u"シ", S},
    {u"ス", D},        {u"セ", F},      {u"ソ", G},     {u"タ", Z},          {u"チ", X},         {u"ツ", C},
    {u"テ", V},        {u"ト", B},      {u"ナ", K6},    {u"ニ", K7},         {u"ヌ", K8},        {u"ネ", K9},
    {u"ノ", K0},       {u"ハ", Y},      {u"ヒ", U},     {u"フ", I},          {u"ヘ", O},         {u"ホ", P},
    {u"マ", H},        {u"ミ", J},      {u"ム", K},     {u"メ", L},          {u"モ", SEMICOLON}, {u"ヤ", N},
    {u"ユ", M},        {u"ヨ", COMMA},  {u"ラ", MINUS}, {u"リ", CIRCUMFLEX}, {u"ル", YEN},       {u"レ", AT},
    {u"ロ", LBRACKET}, {u"ワ", PERIOD}, {u"ヲ", SLASH}, {u"ン", BACKSLASH},
};

// The first stroke is the key of the plain kana in kFiftyPlain, the second the mark: Q types カ, so
// Q then COLON types ガ; Y types ハ, so Y then COLON gives バ and Y then RBRACKET gives パ.
const Row kFiftyVoiced[] = {
    {u"ガ", Q, COLON},    {u"ギ", W, COLON},    {u"グ", E, COLON},    {u"ゲ", R, COLON},
    {u"ゴ", T, COLON},    {u"ザ", A, COLON},    {u"ジ", S, COLON},    {u"ズ", D, COLON},
    {u"ゼ", F, COLON},    {u"ゾ", G, COLON},    {u"ダ", Z, COLON},    {u"ヂ", X, COLON},
    {u"ヅ", C, COLON},    {u"デ", V, COLON},    {u"ド", B, COLON},    {u"バ", Y, COLON},
    {u"ビ", U, COLON},    {u"ブ", I, COLON},    {u"ベ", O, COLON},    {u"ボ", P, COLON},
    {u"パ", Y, RBRACKET}, {u"ピ", U, RBRACKET}, {u"プ", I, RBRACKET}, {u"ペ", O, RBRACKET},
    {u"ポ", P, RBRACKET},
};

// A small kana is the shifted key of its full-size one: ア is K1, ァ is Shift(K1). ヴ is instead
// built like the voiced rows, as ウ on K3 followed by COLON.
const Row kFiftySmall[] = {
    {u"ァ", Shift(K1)},    {u"ィ", Shift(K2)}, {u"ゥ", Shift(K3)},    {u"ェ", Shift(K4)},
    {u"ォ", Shift(K5)},    {u"ッ", Shift(C)},  {u"ャ", Shift(N)},     {u"ュ", Shift(M)},
    {u"ョ", Shift(COMMA)}, {u"ヴ", K3, COLON}, {u"ー", Shift(COLON)},
};

// Different characters may share a stroke: 「, ［ and ｛ are all Shift(LBRACKET), and ＠ uses the same
// AT key as レ. A stroke alone therefore does not identify a character; the lookup has to start
// from the character.
const Row kFiftySymbols[] = {
    {u"＾", CIRCUMFLEX},
    {u"￥", YEN},
    {u"！", Shift(K1)},
    {u"\u201D", Shift(K2)},
    {u"＃", Shift(K3)},
    {u"＄", Shift(K4)},
    {u"％", Shift(K5)},
    {u"＆", Shift(K6)},
    {u"\u2019", Shift(K7)},
    {u"（", Shift(K8)},
    {u"）", Shift(K9)},
    {u"＝", Shift(MINUS)},
    {u"\uFF5E", Shift(CIRCUMFLEX)},
    {u"｜", Shift(YEN)},
    {u"＠", AT},
    {u"「", Shift(LBRACKET)},
    {u"［", Shift(LBRACKET)},
    {u"\u2018", Shift(AT)},
    {u"｛", Shift(LBRACKET)},
    {u"；", SEMICOLON},
    {u"：", COLON},
    {u"」", Shift(RBRACKET)},
    {u"］", Shift(RBRACKET)},
    {u"＋", Shift(SEMICOLON)},
    {u"＊", Shift(COLON)},
    {u"｝", Shift(RBRACKET)},
    {u"、", Shift(COMMA)},
    {u"，", Shift(COMMA)},
    {u"。", Shift(PERIOD)},
    {u"．", Shift(PERIOD)},
    {u"・", Shift(SLASH)},
    {u"／", Shift(SLASH)},
    {u"＜", Shift(COMMA)},
    {u"＞", Shift(PERIOD)},
    {u"？", Shift(SLASH)},
    {u"＿", Shift(BACKSLASH)},
    {u"\u3000", SPACE},
};

} // namespace

void InputAutomatonBuilder50::Init(const InputMethodCustom* settings) {
    (void)settings;
    // The tables hold 46, 25, 11 and 37 rows, 119 together, which leaves 95 of the 214 entries to
    // the ASCII block.
    Add(dictionary_, kFiftyPlain);
    Add(dictionary_, kFiftyVoiced);
    Add(dictionary_, kFiftySmall);
    Add(dictionary_, kFiftySymbols);
    AddAsciiBlock(dictionary_);
}

std::u16string InputAutomatonBuilder50::GetKeyText(KeyCode code) const {
    // In kFiftyVoiced these two keys serve only as the second stroke, and no table gives either a
    // kana when pressed alone and unshifted, so the chart shows the mark they add.
    if (code == COLON) {
        return u"゛";
    }
    if (code == RBRACKET) {
        return u"゜";
    }
    return InputAutomatonBuilderKana::GetKeyText(code);
}
