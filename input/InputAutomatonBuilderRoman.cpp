// The automaton builder of the romaji methods.
#include "input/InputAutomatonBuilderRoman.h"

#include "input/InputAutomaton.h"
#include "input/RuleMask.h"

#include <utility>
#include <vector>

namespace {

// Builds the graph of keystrokes that accepts the romaji spellings of a reading. Build walks the
// normalized characters, holds back runs of ッ and ン until it knows what follows, and lets
// AddTransitions add the dictionary's spellings between two nodes. Two closing passes then add the
// doubled consonants and the single n, which copy edges from the following node and so need the
// finished chain. The ッ pass runs first, so that for ンッカ the single n can also lead into the
// doubled k. Init must run before Build, because empty sets would forbid nothing.
const std::u16string_view kN = u"ン";
const std::u16string_view kTsu = u"ッ";
const std::u16string_view kSmallA = u"ァ";

// ー (U+30FC) lies outside both ranges, which is what lets GetKeyText show it as a label.
bool IsKana(char16_t c) {
    return (c >= u'\u30A1' && c <= u'\u30F6') || (c >= u'\u3041' && c <= u'\u3096');
}

// The rules that a first edge shared by several spellings drops: choices made on later keys.
RuleBits SharedPrefixFilter(RuleBits rules) {
    for (int n : {2, 3, 6, 7, 14, 15, 16, 17, 18, 19, 24, 25, 36, 37}) {
        rules.reset(n);
    }
    // One rule of the pair 4 and 5 may stay by itself. With both set, spellings of both kinds pass
    // through the edge, so typing it chooses neither; the same holds for 28 and 29.
    if (rules.test(4) && rules.test(5)) {
        rules.reset(4).reset(5);
    }
    if (rules.test(28) && rules.test(29)) {
        rules.reset(28).reset(29);
    }
    return rules;
}

struct EdgeCopy {
    KeyCode key;
    InputTransition edge;
};

// The edges of `node` as they are now, so that adding edges elsewhere cannot disturb the walk.
std::vector<EdgeCopy> Snapshot(const InputAutomaton* node) {
    std::vector<EdgeCopy> edges;
    edges.reserve(node->GetTransitionCount());
    for (auto it = node->Begin(); it != node->End(); ++it) {
        edges.push_back({it->first, it->second});
    }
    return edges;
}

} // namespace

void InputAutomatonBuilderRoman::Init(const InputMethodCustom* settings) {
    (void)settings;
    // These are letters that would fuse with a single n: "kani" reads カニ, so カンイ needs nn or xn.
    for (const char16_t* s : {u"a", u"i", u"u", u"e", u"o", u"n", u"y"}) {
        noSingleN_.emplace(s);
    }
    // The set is asked in two ways: Build looks up the kana after a ッ, and its closing pass looks
    // up the letter of an edge. That is why ナ and "n" are both listed; "nn" would read as ン.
    static const char16_t* const kNoDoubling[] = {
        u"ア",     u"イ",     u"ウ",     u"エ",     u"オ",     u"ナ",     u"ニ",     u"ヌ",     u"ネ",
        u"ノ",     u"ン",     u"a",      u"i",      u"u",      u"e",      u"o",      u"n",      u"0",
        u"1",      u"2",      u"3",      u"4",      u"5",      u"6",      u"7",      u"8",      u"9",
        u"\uFF01", u"\u0021", u"\u201D", u"\u0022", u"\uFF03", u"\u0023", u"\uFF04", u"\u0024", u"\uFF05",
        u"\u0025", u"\uFF06", u"\u0026", u"\u2019", u"\u0027", u"\uFF08", u"\u0028", u"\uFF09", u"\u0029",
        u"\uFF5E", u"\u007E", u"\uFF1D", u"\u003D", u"\uFF0D", u"\u002D", u"\uFF3E", u"\u005E", u"\uFF5C",
        u"\u007C", u"\uFFE5", u"\u005C", u"\uFF40", u"\u0060", u"\uFF20", u"\u0040", u"\uFF5B", u"\u007B",
        u"\uFF5D", u"\u007D", u"\uFF1B", u"\u003B", u"\uFF0B", u"\u002B", u"\uFF1A", u"\u003A", u"\uFF0A",
        u"\u002A", u"\uFF1C", u"\u003C", u"\uFF1E", u"\u003E", u"\uFF0F", u"\u002F", u"\uFF1F", u"\u003F",
        u"\uFF3F", u"\u005F", u"\u300C", u"\uFF3B", u"\u005B", u"\u300D", u"\uFF3D", u"\u005D", u"\uFF0C",
        u"\u3001", u"\u002C", u"\u3002", u"\uFF0E", u"\u002E", u"\u30FB", u"\u2026",
    };
    for (const char16_t* s : kNoDoubling) {
        noDoubling_.emplace(s);
    }
}

void InputAutomatonBuilderRoman::AddTransitions(InputAutomaton* from, std::u16string_view chunk,
                                                InputAutomaton* to, const RuleBits& extraRules) const {
    const KeyDictionary::Range range = dictionary_.Find(chunk);
    for (auto it = range.first; it != range.second; ++it) {
        const KeyEntry& entry = it->second;
        InputAutomaton* node = from;
        for (std::size_t i = 0; i < entry.keys.size(); ++i) {
            const KeyCode key = entry.keys[i];
            // Each edge shows just its own letter of the spelling; a key beyond the end of the
            // text gets an empty one.
            std::u16string letter = i < entry.text.size() ? entry.text.substr(i, 1) : std::u16string();
            if (i + 1 == entry.keys.size()) {
                node->Add(key, InputTransition{to, entry.rules | extraRules, std::move(letter)});
                break;
            }
            // Take シャ with the spellings shi and sha. シ comes first with rule 30 on s, h and i;
            // sha then finds s and h, which lose rule 30 here because they now serve both ways.
            // Only i (30) and a (31) still tell the choice.
            if (InputTransition* edge = node->Find(key)) {
                edge->rules |= entry.rules;
                if (i == 0) {
                    edge->rules = SharedPrefixFilter(edge->rules);
                }
                edge->rules.reset(30).reset(31);
                node = edge->next;
            } else {
                InputAutomaton* inner = InputAutomaton::Create();
                node->Add(key, InputTransition{inner, entry.rules | extraRules, std::move(letter)});
                node = inner;
            }
        }
    }
}

InputAutomaton* InputAutomatonBuilderRoman::Build(const std::u16string& word) const {
    std::u16string chars(word.size(), u'\0');
    for (std::size_t i = 0; i < word.size(); ++i) {
        chars[i] = Normalize(word[i]);
    }

    // The key codes come from the dictionary, so other layouts work too, but the letters "n" and
    // "x" are fixed below. The first entries of ン and ァ must therefore begin with those keys.
    const KeyEntry* nEntry = dictionary_.First(kN);
    const KeyEntry* xEntry = dictionary_.First(kSmallA);
    const bool haveKeys =
        nEntry != nullptr && xEntry != nullptr && !nEntry->keys.empty() && !xEntry->keys.empty();
    const KeyCode nKey = haveKeys ? nEntry->keys[0] : 0;
    const KeyCode xKey = haveKeys ? xEntry->keys[0] : 0;

    InputAutomaton* const start = InputAutomaton::Create();
    InputAutomaton* current = start;
    int pendingTsu = 0;
    int pendingN = 0;
    std::vector<std::pair<InputAutomaton*, InputAutomaton*>> tsuPairs;
    std::vector<std::pair<InputAutomaton*, InputAutomaton*>> nPairs;

    // Each pending ッ by itself, with its own spellings only.
    const auto addTsuAlone = [&] {
        for (; pendingTsu > 0; --pendingTsu) {
            InputAutomaton* next = InputAutomaton::Create();
            AddTransitions(current, kTsu, next, RuleBits());
            current = next;
        }
    };
    // Each pending ン as nn or xn; with recording, the last one may also take a single n later.
    const auto flushN = [&](bool record) {
        // In ンンカ the first ン gets only nn and xn, because another ン follows it. Just the last of
        // the run is recorded, and at the end of the word none is, as nothing follows there.
        for (int k = 0; k < pendingN; ++k) {
            InputAutomaton* firstN = InputAutomaton::Create();
            InputAutomaton* afterN = InputAutomaton::Create();
            InputAutomaton* afterX = InputAutomaton::Create();
            if (haveKeys) {
                current->Add(nKey, InputTransition{firstN, RuleMask[33], u"n"});
                firstN->Add(nKey, InputTransition{afterN, RuleBits(), u"n"});
                current->Add(xKey, InputTransition{afterX, RuleMask[32], u"x"});
                afterX->Add(nKey, InputTransition{afterN, RuleBits(), u"n"});
            }
            current = afterN;
            if (record && k + 1 == pendingN) {
                nPairs.emplace_back(firstN, afterN);
            }
        }
        pendingN = 0;
    };

    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::u16string_view c(&chars[i], 1);
        if (c == kTsu) {
            // A ッ writes out the waiting ン, and a ン the waiting ッ, so the two counters are never
            // both above zero.
            flushN(true);
            ++pendingTsu;
            continue;
        }
        if (c == kN) {
            // Before ン a ッ cannot be typed by doubling, so no pair is recorded for it.
            addTsuAlone();
            ++pendingN;
            continue;
        }
        InputAutomaton* after = InputAutomaton::Create();
        if (pendingTsu > 0) {
            InputAutomaton* mid = InputAutomaton::Create();
            for (int k = 0; k < pendingTsu; ++k) {
                const bool last = k + 1 == pendingTsu;
                InputAutomaton* target = last ? mid : InputAutomaton::Create();
                tsuPairs.emplace_back(current, target);
                // Rule 30 marks the ッ spelled by itself. It is left off where the next kana rules
                // out doubling, since the player then has no choice to learn from.
                AddTransitions(current, kTsu, target, last && InNoDoubling(c) ? RuleBits() : RuleMask[30]);
                current = target;
            }
            pendingTsu = 0;
        }
        if (pendingN > 0) {
            flushN(true);
        }
        // A two-kana chunk: at once (rule 31) or as its two kana (rule 30).
        if (i + 1 < chars.size()) {
            const std::u16string_view pair(&chars[i], 2);
            if (dictionary_.Contains(pair)) {
                const std::u16string_view d(&chars[i + 1], 1);
                InputAutomaton* x = InputAutomaton::Create();
                // Both ways end in `after`, so what follows is built once; `x` is the boundary
                // between the two kana.
                AddTransitions(current, c, x, RuleMask[30]);
                AddTransitions(x, d, after, RuleMask[30]);
                AddTransitions(current, pair, after, RuleMask[31]);
                current = after;
                ++i;
                continue;
            }
        }
        AddTransitions(current, c, after, RuleBits());
        current = after;
    }
    addTsuAlone();
    flushN(false);

    // ッ by doubling the first letter of what follows it.
    for (const auto& [before, after] : tsuPairs) {
        for (const EdgeCopy& t : Snapshot(after)) {
            if (InNoDoubling(t.edge.text)) {
                continue;
            }
            if (InputTransition* e = before->Find(t.key)) {
                // The key is shared here, as in ッァ, where x begins both xtu and xxa. The edge
                // loses rule 30, and a second x is added behind it.
                e->rules.reset(30);
                e->text = t.edge.text;
                e->next->Add(t.key, InputTransition{t.edge.next, RuleBits(), t.edge.text});
            } else {
                InputAutomaton* m = InputAutomaton::Create();
                RuleBits rules = t.edge.rules;
                // For ッカ the new path is k to `m`, then k to the node behind カ's own first k, then
                // a. The first k takes over the rules of カ's edge with 31 set; 30, which a split
                // two-kana chunk may have left there, would contradict it.
                rules.reset(30).set(31);
                before->Add(t.key, InputTransition{m, rules, t.edge.text});
                m->Add(t.key, InputTransition{t.edge.next, RuleBits(), t.edge.text});
            }
        }
    }
    // ン with a single n before what follows it. Rule 0 marks the second n of "nn" only where a
    // single n was made possible, so that learning it means the player chose nn over n.
    for (const auto& [firstN, afterN] : nPairs) {
        bool single = false;
        for (const EdgeCopy& t : Snapshot(afterN)) {
            if (InNoSingleN(t.edge.text)) {
                continue;
            }
            // For サンカ this lets k follow the first n directly, giving "sanka" beside "sannka". The
            // edge cannot replace the second n, because "n" is in noSingleN_.
            firstN->Add(t.key, InputTransition{t.edge.next, t.edge.rules | RuleMask[1], t.edge.text});
            single = true;
        }
        if (single) {
            if (InputTransition* second = firstN->Find(nKey)) {
                second->rules |= RuleMask[0];
            }
        }
    }
    return start;
}

std::u16string InputAutomatonBuilderRoman::GetKeyText(KeyCode code) const {
    std::u16string result;
    for (const auto& [chunk, entry] : dictionary_) {
        if (entry.keys.size() == 1 && entry.keys[0] == code && !chunk.empty() && !IsKana(chunk[0])) {
            result = chunk;
        }
    }
    return result;
}
