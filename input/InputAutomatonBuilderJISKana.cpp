// The automaton builder of JIS kana input.
#include "input/InputAutomatonBuilderJISKana.h"

#include "common/version/PellumConst.h"
#include "input/KanaTable.h"

namespace {

using namespace kana_table;
using namespace kana_table::key;

// Fills the dictionary that leads from a kana or symbol to the key codes of a Japanese keyboard,
// and supplies the labels of those keys. Init turns the constant tables into entries, some of them
// only from a certain effective version on. The inherited Build and AddTransitions read these
// entries, so Init must run before them. A table row holds one key, or two keys typed in order for
// a kana with a sound mark. GetKeyText settles the sign keys, the ー key and the unlabelled Shift
// codes itself and leaves the other codes to the base class.
const Row kJisPlain[] = {
    {u"ア", K3},     {u"イ", E},         {u"ウ", K4},        {u"エ", K5},         {u"オ", K6},
    {u"カ", T},      {u"キ", G},         {u"ク", H},         {u"ケ", COLON},      {u"コ", B},
    {u"サ", X},      {u"シ", D},         {u"ス", R},         {u"セ", P},          {u"ソ", C},
    {u"タ", Q},      {u"チ", A},         {u"ツ", Z},         {u"テ", W},          {u"ト", S},
    {u"ナ", U},      {u"ニ", I},         {u"ヌ", K1},        {u"ネ", COMMA},      {u"ノ", K},
    {u"ハ", F},      {u"ヒ", V},         {u"フ", K2},        {u"ヘ", CIRCUMFLEX}, {u"ホ", MINUS},
    {u"マ", J},      {u"ミ", N},         {u"ム", RBRACKET},  {u"メ", SLASH},      {u"モ", M},
    {u"ヤ", K7},     {u"ユ", K8},        {u"ヨ", K9},        {u"ラ", O},          {u"リ", L},
    {u"ル", PERIOD}, {u"レ", SEMICOLON}, {u"ロ", BACKSLASH}, {u"ワ", K0},         {u"ヲ", Shift(K0)},
    {u"ン", Y},
};

// The voiced and semi-voiced kana: the plain kana's key, then the sign key.
const Row kJisVoiced[] = {
    {u"ガ", T, AT},           {u"ギ", G, AT},       {u"グ", H, AT},          {u"ゲ", COLON, AT},
    {u"ゴ", B, AT},           {u"ザ", X, AT},       {u"ジ", D, AT},          {u"ズ", R, AT},
    {u"ゼ", P, AT},           {u"ゾ", C, AT},       {u"ダ", Q, AT},          {u"ヂ", A, AT},
    {u"ヅ", Z, AT},           {u"デ", W, AT},       {u"ド", S, AT},          {u"バ", F, AT},
    {u"ビ", V, AT},           {u"ブ", K2, AT},      {u"ベ", CIRCUMFLEX, AT}, {u"ボ", MINUS, AT},
    {u"パ", F, LBRACKET},     {u"ピ", V, LBRACKET}, {u"プ", K2, LBRACKET},   {u"ペ", CIRCUMFLEX, LBRACKET},
    {u"ポ", MINUS, LBRACKET},
};

// The plain kana whose key types the same kana with Shift.
const Row kJisPlainWithShift[] = {
    {u"カ", T}, {u"キ", G},      {u"ク", H},         {u"ケ", COLON},     {u"コ", B},          {u"サ", X},
    {u"シ", D}, {u"ス", R},      {u"セ", P},         {u"ソ", C},         {u"タ", Q},          {u"チ", A},
    {u"テ", W}, {u"ト", S},      {u"ナ", U},         {u"ニ", I},         {u"ヌ", K1},         {u"ネ", COMMA},
    {u"ノ", K}, {u"ハ", F},      {u"ヒ", V},         {u"フ", K2},        {u"ヘ", CIRCUMFLEX}, {u"ホ", MINUS},
    {u"マ", J}, {u"ミ", N},      {u"ム", RBRACKET},  {u"メ", SLASH},     {u"モ", M},          {u"ラ", O},
    {u"リ", L}, {u"ル", PERIOD}, {u"レ", SEMICOLON}, {u"ロ", BACKSLASH}, {u"ン", Y},
};

// ヴ stands here and not in kJisVoiced, so Init gives it no Shift variants: K4, then AT is its one
// sequence.
const Row kJisSmall[] = {
    {u"ァ", Shift(K3)}, {u"ィ", Shift(E)}, {u"ゥ", Shift(K4)}, {u"ェ", Shift(K5)},
    {u"ォ", Shift(K6)}, {u"ッ", Shift(Z)}, {u"ャ", Shift(K7)}, {u"ュ", Shift(K8)},
    {u"ョ", Shift(K9)}, {u"ヴ", K4, AT},   {u"ー", YEN},
};

// Several symbols may share a key code, because lookups go from the symbol to its keys:
// Shift(COMMA) serves 、, ， and ＜, and the word to be typed decides which one is meant.
const Row kJisSymbols[] = {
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
    {u"［", Shift(AT)},
    {u"\u2018", Shift(AT)},
    {u"｛", Shift(LBRACKET)},
    {u"；", SEMICOLON},
    {u"：", COLON},
    {u"」", Shift(RBRACKET)},
    {u"］", Shift(SEMICOLON)},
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

// The Shift codes whose label is the small kana or ヲ they type.
bool IsLabelledShiftCode(KeyCode code) {
    // These are the nine Shift codes of kJisSmall and K0 for ヲ. A further Shift kana in the tables
    // gets a label only if its key is added here too.
    for (KeyCode k : {K3, K4, K5, K6, K7, K8, K9, K0, E, Z}) {
        if (code == Shift(k)) {
            return true;
        }
    }
    return false;
}

} // namespace

void InputAutomatonBuilderJISKana::Init(const InputMethodCustom* settings) {
    (void)settings;
    Add(dictionary_, kJisPlain);
    Add(dictionary_, kJisVoiced);
    if (PellumConst::GetInstance()->EffectiveVersion() >= kShiftRowsVersion) {
        // ア, ツ, ヨ and ワ are among the kana left out of this table, because Shift on their keys
        // already types ァ, ッ, ョ and ヲ. カ is in it, so both T and Shift+T type カ.
        for (const Row& row : kJisPlainWithShift) {
            Add(dictionary_, row.chunk, {Shift(row.first)});
        }
        // Together the three loops over kJisVoiced complete the Shift combinations. ガ is T, AT in
        // the plain rows; it gains Shift+T, AT here, then T, Shift+AT, then Shift+T, Shift+AT. ヅ
        // takes part although ツ has no Shift form: Shift+Z alone is ッ, but with AT after it the
        // pair is ヅ.
        for (const Row& row : kJisVoiced) {
            Add(dictionary_, row.chunk, {Shift(row.first), row.second});
        }
        for (const Row& row : kJisVoiced) {
            Add(dictionary_, row.chunk, {row.first, Shift(row.second)});
        }
        for (const Row& row : kJisVoiced) {
            Add(dictionary_, row.chunk, {Shift(row.first), Shift(row.second)});
        }
        // ー is in neither of the looped tables, so its Shift form is added singly.
        Add(dictionary_, u"ー", {Shift(YEN)});
    }
    Add(dictionary_, kJisSmall);
    Add(dictionary_, kJisSymbols);
    AddAsciiBlock(dictionary_);
}

std::u16string InputAutomatonBuilderJISKana::GetKeyText(KeyCode code) const {
    // The sign keys are answered before the dictionary is searched, since the tables list AT alone
    // for ＠ and the base class would go by that.
    if (code == AT) {
        return u"゛";
    }
    if (code == LBRACKET) {
        return u"゜";
    }
    // This has to come before the base class call, which would label Shift+K1 with "！" and, once
    // the Shift rows exist, Shift+T with "か". Shift+K3 passes and shows "ぁ".
    if ((code & kKeyShift) != 0 && !IsLabelledShiftCode(code)) {
        return std::u16string();
    }
    // The base class does not count ー as kana, so there it would compete with ￥ on this key by
    // dictionary order.
    if (code == YEN) {
        return u"ー";
    }
    return InputAutomatonBuilderKana::GetKeyText(code);
}
