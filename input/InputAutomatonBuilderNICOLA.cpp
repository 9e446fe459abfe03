// The automaton builder of NICOLA thumb-shift input.
#include "input/InputAutomatonBuilderNICOLA.h"

#include "input/KanaTable.h"

namespace {

using namespace kana_table;
using namespace kana_table::key;

// Fills the dictionary with the NICOLA layout, in which a thumb key held with a character key
// selects another kana. Every row of the four tables has a single key code, with the thumb already
// folded into it by LT or RT, so the inherited AddTransitions makes one direct edge for it and no
// inner nodes. S, for example, types シ alone, ア with the left thumb and ジ with the right. Init
// must run before the inherited Build and GetKeyText, which read the dictionary.
const Row kNicolaPlain[] = {
    {u"ア", LT(S)},     {u"イ", L},     {u"ウ", A},         {u"エ", LT(W)},      {u"オ", RT(J)},
    {u"カ", W},         {u"キ", K},     {u"ク", I},         {u"ケ", F},          {u"コ", R},
    {u"サ", T},         {u"シ", S},     {u"ス", C},         {u"セ", G},          {u"ソ", M},
    {u"タ", E},         {u"チ", U},     {u"ツ", O},         {u"テ", D},          {u"ト", J},
    {u"ナ", LT(D)},     {u"ニ", RT(U)}, {u"ヌ", RT(N)},     {u"ネ", COMMA},      {u"ノ", RT(K)},
    {u"ハ", H},         {u"ヒ", X},     {u"フ", V},         {u"ヘ", B},          {u"ホ", PERIOD},
    {u"マ", RT(O)},     {u"ミ", RT(H)}, {u"ム", RT(COMMA)}, {u"メ", N},          {u"モ", LT(G)},
    {u"ヤ", LT(V)},     {u"ユ", RT(M)}, {u"ヨ", RT(Y)},     {u"ラ", Y},          {u"リ", LT(E)},
    {u"ル", RT(I)},     {u"レ", LT(T)}, {u"ロ", LT(C)},     {u"ワ", RT(PERIOD)}, {u"ヲ", LT(A)},
    {u"ン", SEMICOLON},
};

// The voiced kana use the key of their plain kana with a thumb: カ is W and ガ is RT(W), キ is K and
// ギ is LT(K). The semi-voiced kana do not follow ハ to ホ; they sit on other keys, all with the left
// thumb.
const Row kNicolaVoiced[] = {
    {u"ガ", RT(W)}, {u"ギ", LT(K)}, {u"グ", LT(I)}, {u"ゲ", RT(F)},     {u"ゴ", RT(R)},
    {u"ザ", RT(T)}, {u"ジ", RT(S)}, {u"ズ", RT(C)}, {u"ゼ", RT(G)},     {u"ゾ", LT(M)},
    {u"ダ", RT(E)}, {u"ヂ", LT(U)}, {u"ヅ", LT(O)}, {u"デ", RT(D)},     {u"ド", LT(J)},
    {u"バ", LT(H)}, {u"ビ", RT(X)}, {u"ブ", RT(V)}, {u"ベ", RT(B)},     {u"ボ", LT(PERIOD)},
    {u"パ", LT(Y)}, {u"ピ", LT(P)}, {u"プ", LT(N)}, {u"ペ", LT(COMMA)}, {u"ポ", LT(L)},
};

// ー has two rows, which become two parallel edges, so LT(X) and MINUS are equally good for it.
const Row kNicolaSmall[] = {
    {u"ァ", LT(Q)},     {u"ィ", LT(B)},         {u"ゥ", LT(Z)}, {u"ェ", RT(P)},
    {u"ォ", RT(SLASH)}, {u"ッ", RT(SEMICOLON)}, {u"ャ", LT(R)}, {u"ュ", LT(F)},
    {u"ョ", RT(L)},     {u"ヴ", RT(A)},         {u"ー", LT(X)}, {u"ー", MINUS},
};

// A symbol may have several keys and a key several symbols: 「 is LT(K4) or LBRACKET, and LBRACKET
// also serves ［.
const Row kNicolaSymbols[] = {
    {u"＾", CIRCUMFLEX},
    {u"￥", YEN},
    {u"！", Shift(K1)},
    {u"\u201D", Shift(K2)},
    {u"／", LT(K2)},
    {u"＃", Shift(K3)},
    {u"＄", Shift(K4)},
    {u"％", Shift(K5)},
    {u"＆", Shift(K6)},
    {u"\u2019", Shift(K7)},
    {u"\u2019", RT(K7)},
    {u"（", Shift(K8)},
    {u"（", RT(K8)},
    {u"）", Shift(K9)},
    {u"）", RT(K9)},
    {u"＝", Shift(MINUS)},
    {u"\uFF5E", Shift(CIRCUMFLEX)},
    {u"｜", Shift(YEN)},
    {u"＠", AT},
    {u"\uFF40", Shift(AT)},
    {u"［", RT(K6)},
    {u"「", LT(K4)},
    {u"「", LBRACKET},
    {u"｛", Shift(LBRACKET)},
    {u"［", LBRACKET},
    {u"\u2018", Shift(K7)},
    {u"：", COLON},
    {u"］", RT(K7)},
    {u"」", LT(K5)},
    {u"」", RBRACKET},
    {u"｝", Shift(RBRACKET)},
    {u"］", RBRACKET},
    {u"＋", Shift(SEMICOLON)},
    {u"＊", Shift(COLON)},
    {u"、", P},
    {u"，", P},
    {u"。", Q},
    {u"．", Q},
    {u"・", SLASH},
    {u"／", SLASH},
    {u"＜", Shift(COMMA)},
    {u"＞", Shift(PERIOD)},
    {u"？", LT(K1)},
    {u"＿", Shift(BACKSLASH)},
    {u"＿", RT(BACKSLASH)},
    {u"\u3000", SPACE},
};

} // namespace

void InputAutomatonBuilderNICOLA::Init(const InputMethodCustom* settings) {
    (void)settings;
    // The tables can be added independently of each other, since a repeated chunk such as ー adds a
    // further entry and does not replace the first.
    Add(dictionary_, kNicolaPlain);
    Add(dictionary_, kNicolaVoiced);
    Add(dictionary_, kNicolaSmall);
    Add(dictionary_, kNicolaSymbols);
    AddAsciiBlock(dictionary_);
}
