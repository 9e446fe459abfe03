// The automaton builder of romaji input on a Dvorak keyboard (keys named by their Qwerty position).
#include "game/input/InputAutomatonBuilderDvorak.h"

#include "game/input/InputMethodCustom.h"
#include "game/input/KeyboardLanguage.h"
#include "game/input/RomajiKeyboard.h"
#include "game/version/PellumConst.h"

void InputAutomatonBuilderDvorak::Init(const InputMethodCustom* settings) {
    InputAutomatonBuilderRoman::Init(settings);
    const int version = PellumConst::GetInstance()->EffectiveVersion();
    int language = KeyboardLanguage::kJapanese;
    if (version >= 200) {
        if (const auto* source = dynamic_cast<const KeyboardLanguage*>(settings)) {
            language = source->GetLanguage();
        }
    }
    RomajiKeyboard::kDvorak.Fill(dictionary_, version, language);
}
