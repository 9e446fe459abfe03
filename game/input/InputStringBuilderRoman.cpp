// The guide of the romaji methods.
#include "game/input/InputStringBuilderRoman.h"

#include "game/input/InputAutomaton.h"
#include "game/input/InputCustom.h"
#include "game/input/RuleMask.h"

namespace {

// Builds the guide by walking the automaton from its start node, appending the text of the one
// edge that Choose picks at each node. Build asks the preferences about rules 30 and 31 once and
// hands both answers to Choose. Nodes that are not final need at least one edge, because the last
// resort reads the first edge unconditionally.
const InputTransition* Choose(const InputAutomaton* node, const InputCustom& custom, bool smallAllowed,
                              bool combinedAllowed) {
    for (auto it = node->Begin(); it != node->End(); ++it) {
        if (custom.IsAllowed(it->second.rules)) {
            return &it->second;
        }
    }
    for (auto it = node->Begin(); it != node->End(); ++it) {
        const RuleBits& r = it->second.rules;
        if ((r.test(30) && smallAllowed) || (r.test(31) && combinedAllowed)) {
            return &it->second;
        }
    }
    for (auto it = node->Begin(); it != node->End(); ++it) {
        const RuleBits& r = it->second.rules;
        if (!r.test(30) && !r.test(31)) {
            return &it->second;
        }
    }
    for (auto it = node->Begin(); it != node->End(); ++it) {
        // A copy, so that clearing the two bits leaves the automaton's own edge unchanged.
        RuleBits r = it->second.rules;
        r.reset(30).reset(31);
        if (custom.IsAllowed(r)) {
            return &it->second;
        }
    }
    return &node->Begin()->second;
}

} // namespace

std::u16string InputStringBuilderRoman::Build(const InputAutomaton* start, const InputAutomaton* current,
                                              int& cursor, const InputCustom& custom) const {
    cursor = 0;
    std::u16string guide;
    if (start == nullptr) {
        return guide;
    }
    const bool smallAllowed = custom.IsAllowed(RuleMask[30]);
    const bool combinedAllowed = custom.IsAllowed(RuleMask[31]);
    const InputAutomaton* node = start;
    while (!node->IsFinal()) {
        const InputTransition* chosen = Choose(node, custom, smallAllowed, combinedAllowed);
        guide += chosen->text;
        if (chosen->next == nullptr) {
            break;
        }
        node = chosen->next;
        // The cursor is the length of the text before `current`: 2 when "ky" of "kya" leads there.
        // It stays 0 when `current` is the start node or lies off the chosen path.
        if (node == current) {
            cursor = static_cast<int>(guide.size());
        }
    }
    return guide;
}
