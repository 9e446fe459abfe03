// The input method of romaji on a Qwerty keyboard (id 0).
#pragma once

#include "input/InputMethod.h"

// Combines its id and name with the creation of four parts, among them settings for the keyboard
// language.
class InputMethodQwerty final : public InputMethod {
public:
    // FindFactoryOrDefault falls back to id 0, so changing this value changes which method
    // replaces an invalid id.
    static constexpr int kId = 0;

    int GetId() const override { return kId; }
    std::u16string GetName() const override { return u"Qwerty"; }
    std::unique_ptr<InputCustom> CreateInputCustom() const override;
    std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const override;
    std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const override;
    std::unique_ptr<InputMethodCustom> CreateInputMethodCustom() const override;
    double GetFactor() const override { return 1.0; }
};
