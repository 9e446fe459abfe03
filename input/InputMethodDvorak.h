// The input method of romaji on a Dvorak keyboard (id 4).
#pragma once

#include "input/InputMethod.h"

// Pairs its id and name with the creation of four parts, including a settings object that holds
// the keyboard language. Its factor of 1.0 equals Qwerty's and is below the kana methods' values.
class InputMethodDvorak final : public InputMethod {
public:
    static constexpr int kId = 4;

    int GetId() const override { return kId; }
    std::u16string GetName() const override { return u"Dvorak"; }
    std::unique_ptr<InputCustom> CreateInputCustom() const override;
    std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const override;
    std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const override;
    std::unique_ptr<InputMethodCustom> CreateInputMethodCustom() const override;
    double GetFactor() const override { return 1.0; }
};
