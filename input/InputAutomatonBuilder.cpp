// The folding of reading characters shared by every automaton builder.
#include "input/InputAutomatonBuilder.h"

#include "common/foundation/KanaFolding.h"

char16_t InputAutomatonBuilder::Normalize(char16_t c) {
    const std::u16string folded =
        FullWidthToAscii(FullWidthLowerToUpper(HiraganaToKatakana(std::u16string(1, c))));
    return folded.empty() ? c : folded[0];
}
