// The input method of 50-on kana (id 3).
#pragma once

#include "input/InputMethod.h"

// Adds no CreateInputMethodCustom of its own, unlike the romaji and NICOLA methods, so the
// inherited version supplies the settings object.
class InputMethod50 final : public InputMethod {
public:
    // Must stay within 0 to 4, or InputMethodManager::IsValidId rejects it.
    static constexpr int kId = 3;

    int GetId() const override { return kId; }
    std::u16string GetName() const override { return u"50音かな"; }
    std::unique_ptr<InputCustom> CreateInputCustom() const override;
    std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const override;
    std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const override;
    double GetFactor() const override { return 1.5; }
};
