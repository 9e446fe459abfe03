// The guide of the kana methods.
#include "input/InputStringBuilderKana.h"

#include "input/InputAutomaton.h"

// Walks from `start` to a final node or to an edge with no next node, joining the edge texts, and
// records the text length on reaching `current`. The cursor stays 0 when `current` is `start` or
// is not met on the way.
std::u16string InputStringBuilderKana::Build(const InputAutomaton* start, const InputAutomaton* current,
                                             int& cursor, const InputCustom& custom) const {
    (void)custom;
    cursor = 0;
    std::u16string guide;
    if (start == nullptr) {
        return guide;
    }
    const InputAutomaton* node = start;
    while (!node->IsFinal()) {
        // A node that is not final needs at least one edge.
        const InputTransition* chosen = &node->Begin()->second;
        for (auto it = node->Begin(); it != node->End(); ++it) {
            if (it->second.next == current) {
                chosen = &it->second;
            }
        }
        guide += chosen->text;
        if (chosen->next == nullptr) {
            break;
        }
        node = chosen->next;
        if (node == current) {
            cursor = static_cast<int>(guide.size());
        }
    }
    return guide;
}
