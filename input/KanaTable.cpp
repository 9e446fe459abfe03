// The shared pieces of the three kana dictionaries.
#include "input/KanaTable.h"

#include <string>
#include <vector>

namespace kana_table {

namespace {

// Katakana and hiragana lie 0x60 apart in Unicode, so one subtraction converts: ア (U+30A2) becomes
// あ (U+3042). The range test leaves ー (U+30FC) and ASCII as they are, and a text of several
// characters is returned unchanged.
std::u16string DisplayText(const char16_t* chunk) {
    std::u16string text(chunk);
    if (text.size() == 1 && text[0] >= u'\u30A1' && text[0] <= u'\u30F6' && text[0] != u'ヴ') {
        text[0] = static_cast<char16_t>(text[0] - 0x60);
    }
    return text;
}

} // namespace

// Both Row overloads end here. The keys go into a vector of their own because AddKeyEntry takes it
// by reference and empties it.
void Add(KeyDictionary& dictionary, const char16_t* chunk, std::initializer_list<KeyCode> keys) {
    std::vector<KeyCode> sequence(keys);
    const std::u16string text = DisplayText(chunk);
    AddKeyEntry(sequence, dictionary, chunk, text.c_str(), RuleBits());
}

void Add(KeyDictionary& dictionary, const Row& row) {
    // Passing the 0 on would make a two-key sequence whose second key code is 0.
    if (row.second == 0) {
        Add(dictionary, row.chunk, {row.first});
    } else {
        Add(dictionary, row.chunk, {row.first, row.second});
    }
}

void Add(KeyDictionary& dictionary, std::span<const Row> rows) {
    for (const Row& row : rows) {
        Add(dictionary, row);
    }
}

void AddAsciiBlock(KeyDictionary& dictionary) {
    using namespace key;
    // Character and key are paired by position: in the first block 1 goes with K1 and 0 with K0.
    struct Block {
        const char16_t* chunks;
        std::initializer_list<KeyCode> keys;
    };
    const Block blocks[] = {
        {u"1234567890", {K1, K2, K3, K4, K5, K6, K7, K8, K9, K0}},
        {u"-^\\", {MINUS, CIRCUMFLEX, YEN}},
        {u"qwertyuiop", {Q, W, E, R, T, Y, U, I, O, P}},
        {u"@[", {AT, LBRACKET}},
        {u"asdfghjkl", {A, S, D, F, G, H, J, K, L}},
        {u";:]", {SEMICOLON, COLON, RBRACKET}},
        {u"zxcvbnm", {Z, X, C, V, B, N, M}},
        {u",./", {COMMA, PERIOD, SLASH}},
        {u"!\"#$%&'()",
         {Shift(K1), Shift(K2), Shift(K3), Shift(K4), Shift(K5), Shift(K6), Shift(K7), Shift(K8), Shift(K9)}},
        {u"=~|", {Shift(MINUS), Shift(CIRCUMFLEX), Shift(YEN)}},
        {u"QWERTYUIOP",
         {Shift(Q), Shift(W), Shift(E), Shift(R), Shift(T), Shift(Y), Shift(U), Shift(I), Shift(O),
          Shift(P)}},
        {u"`{", {Shift(AT), Shift(LBRACKET)}},
        {u"ASDFGHJKL",
         {Shift(A), Shift(S), Shift(D), Shift(F), Shift(G), Shift(H), Shift(J), Shift(K), Shift(L)}},
        {u"+*}", {Shift(SEMICOLON), Shift(COLON), Shift(RBRACKET)}},
        {u"ZXCVBNM", {Shift(Z), Shift(X), Shift(C), Shift(V), Shift(B), Shift(N), Shift(M)}},
        {u"<>?_", {Shift(COMMA), Shift(PERIOD), Shift(SLASH), Shift(BACKSLASH)}},
        {u" ", {SPACE}},
    };
    // The second element stays zero as the terminator. One buffer serves every block, since the
    // dictionary stores its own copy of the chunk.
    char16_t chunk[2] = {u'\0', u'\0'};
    for (const Block& block : blocks) {
        const char16_t* c = block.chunks;
        // The key list sets the number of steps, so a block needs at least as many characters as
        // keys.
        for (KeyCode k : block.keys) {
            chunk[0] = *c++;
            Add(dictionary, chunk, {k});
        }
    }
}

} // namespace kana_table
