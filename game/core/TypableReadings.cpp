// Which readings the game can offer: those that at least one input method can type.
#include "game/core/TypableReadings.h"

#include "input/InputAutomatonBuilder50.h"
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderJISKana.h"
#include "input/InputAutomatonBuilderNICOLA.h"
#include "input/InputAutomatonBuilderQwerty.h"

// Decides whether a reading can be typed by looking up its characters in five key dictionaries.
// The constructor initialises one builder per method and collects pointers to the dictionaries
// they hand out; CanType then just reads through those pointers. The builders are kept together
// here so that they live as long as the pointers to their dictionaries.
struct TypableReadings::Builders {
    InputAutomatonBuilderQwerty qwerty;
    InputAutomatonBuilderJISKana jisKana;
    InputAutomatonBuilderNICOLA nicola;
    InputAutomatonBuilder50 fifty;
    InputAutomatonBuilderDvorak dvorak;
};

TypableReadings::TypableReadings() : builders_(std::make_unique<Builders>()) {
    builders_->qwerty.Init(nullptr);
    builders_->jisKana.Init(nullptr);
    builders_->nicola.Init(nullptr);
    builders_->fifty.Init(nullptr);
    builders_->dvorak.Init(nullptr);
    dictionaries_ = {&builders_->qwerty.GetDictionary(), &builders_->jisKana.GetDictionary(),
                     &builders_->nicola.GetDictionary(), &builders_->fifty.GetDictionary(),
                     &builders_->dvorak.GetDictionary()};
}

// Defined here because unique_ptr needs the complete Builders type to delete it.
TypableReadings::~TypableReadings() = default;

bool TypableReadings::CanType(const std::u16string& reading) const {
    for (const KeyDictionary* dictionary : dictionaries_) {
        // One dictionary must cover the whole reading; characters spread over two methods do not
        // count. An empty reading passes with the first dictionary.
        bool all = true;
        for (char16_t c : reading) {
            const char16_t folded = InputAutomatonBuilder::Normalize(c);
            if (!dictionary->Contains(std::u16string_view(&folded, 1))) {
                all = false;
                break;
            }
        }
        if (all) {
            return true;
        }
    }
    return false;
}
