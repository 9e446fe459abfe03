// The five-pass edge choice of the romaji guide and the computer player.
#include "input/ChooseTransition.h"

#include "input/InputCustom.h"
#include "input/RuleMask.h"

// Each pass scans all edges again with a looser test, so a later edge that passes a strict test
// beats an earlier one that passes only a looser test.
InputAutomaton::const_iterator ChooseTransition(const InputAutomaton& node, const InputCustom& custom) {
    for (auto it = node.Begin(); it != node.End(); ++it) {
        if (custom.IsAllowed(it->second.rules)) {
            return it;
        }
    }
    const bool smallAllowed = custom.IsAllowed(RuleMask[30]);
    const bool combinedAllowed = custom.IsAllowed(RuleMask[31]);
    for (auto it = node.Begin(); it != node.End(); ++it) {
        const RuleBits& r = it->second.rules;
        if ((r.test(30) && smallAllowed) || (r.test(31) && combinedAllowed)) {
            return it;
        }
    }
    for (auto it = node.Begin(); it != node.End(); ++it) {
        const RuleBits& r = it->second.rules;
        if (!r.test(30) && !r.test(31)) {
            return it;
        }
    }
    // Reached only when every edge carries rule 30 or 31, so those two no longer tell the edges
    // apart.
    for (auto it = node.Begin(); it != node.End(); ++it) {
        RuleBits r = it->second.rules;
        r.reset(30).reset(31);
        if (custom.IsAllowed(r)) {
            return it;
        }
    }
    // On a node without edges, Begin() equals End().
    return node.Begin();
}
