// The automaton builder of romaji input on a QWERTY keyboard.
#include "game/input/InputAutomatonBuilderQwerty.h"

#include "game/input/InputMethodCustom.h"
#include "game/input/KeyboardLanguage.h"
#include "game/input/RomajiKeyboard.h"
#include "game/version/PellumConst.h"

// Runs the base class's Init, then fills the dictionary with the QWERTY romaji keys. The language
// stays Japanese unless the effective version is at least 200 and the settings are also a
// KeyboardLanguage; null settings fail the cast and keep Japanese.
void InputAutomatonBuilderQwerty::Init(const InputMethodCustom* settings) {
    InputAutomatonBuilderRoman::Init(settings);
    const int version = PellumConst::GetInstance()->EffectiveVersion();
    int language = KeyboardLanguage::kJapanese;
    if (version >= 200) {
        if (const auto* source = dynamic_cast<const KeyboardLanguage*>(settings)) {
            language = source->GetLanguage();
        }
    }
    RomajiKeyboard::kQwerty.Fill(dictionary_, version, language);
}
