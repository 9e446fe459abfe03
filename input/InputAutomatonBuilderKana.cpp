// The automaton builder of the kana methods.
#include "input/InputAutomatonBuilderKana.h"

#include "common/foundation/KanaFolding.h"
#include "input/InputAutomaton.h"

namespace {

// Turns a reading into a chain of nodes, one step per character, and fills each step with the key
// sequences that the dictionary holds for that character. Build normalizes the characters and has
// AddTransitions add the edges, while GetKeyText searches the same dictionary from key to kana.
// The dictionary must be filled before either is of use.
bool IsKana(char16_t c) {
    return (c >= u'\u30A1' && c <= u'\u30F6') || (c >= u'\u3041' && c <= u'\u3096');
}

} // namespace

InputAutomaton* InputAutomatonBuilderKana::Build(const std::u16string& word) const {
    InputAutomaton* start = InputAutomaton::Create();
    InputAutomaton* current = start;
    for (const char16_t c : word) {
        const char16_t chunk = Normalize(c);
        InputAutomaton* next = InputAutomaton::Create();
        AddTransitions(current, std::u16string_view(&chunk, 1), next, RuleBits());
        current = next;
    }
    return start;
}

void InputAutomatonBuilderKana::AddTransitions(InputAutomaton* from, std::u16string_view chunk,
                                               InputAutomaton* to, const RuleBits& extraRules) const {
    const KeyDictionary::Range range = dictionary_.Find(chunk);
    for (auto it = range.first; it != range.second; ++it) {
        const KeyEntry& entry = it->second;
        InputAutomaton* node = from;
        for (std::size_t i = 0; i < entry.keys.size(); ++i) {
            const KeyCode key = entry.keys[i];
            if (i + 1 == entry.keys.size()) {
                node->Add(key, InputTransition{to, entry.rules | extraRules, entry.text});
                break;
            }
            // Entries that begin alike share nodes: T, AT makes the T edge, then T, Shift+AT
            // follows it and adds only its second key. No entry may be the beginning of another
            // one of the chunk, or a longer one added later would go on from `to`.
            if (InputTransition* edge = node->Find(key)) {
                edge->rules |= entry.rules;
                node = edge->next;
            } else {
                InputAutomaton* inner = InputAutomaton::Create();
                node->Add(key, InputTransition{inner, entry.rules | extraRules, std::u16string()});
                node = inner;
            }
        }
    }
}

std::u16string InputAutomatonBuilderKana::GetKeyText(KeyCode code) const {
    std::u16string result;
    for (const auto& [chunk, entry] : dictionary_) {
        if (entry.keys.size() != 1 || entry.keys[0] != code || chunk.empty() || chunk[0] < 0x100) {
            continue;
        }
        // A kana wins in either order: with ケ and ： on one key, ケ replaces an earlier ：, and a
        // later ： finds the result filled and is not kana.
        if (result.empty() || IsKana(chunk[0])) {
            result = KatakanaToHiragana(chunk);
        }
    }
    return result;
}
