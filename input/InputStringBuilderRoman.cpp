// The guide of the romaji methods.
#include "input/InputStringBuilderRoman.h"

#include "input/ChooseTransition.h"
#include "input/InputAutomaton.h"

// Joins the letters of the edges preferred under `custom`, from `start` to a final node. `current`
// does not steer the walk and only places the cursor: reached after two one-letter edges it gives
// 2, and a path that misses it leaves 0.
std::u16string InputStringBuilderRoman::Build(const InputAutomaton* start, const InputAutomaton* current,
                                              int& cursor, const InputCustom& custom) const {
    cursor = 0;
    std::u16string guide;
    if (start == nullptr) {
        return guide;
    }
    const InputAutomaton* node = start;
    while (!node->IsFinal()) {
        const InputTransition* chosen = &ChooseTransition(*node, custom)->second;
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
