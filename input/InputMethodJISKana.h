// The input method of JIS kana (id 1).
#pragma once

#include "input/InputMethod.h"

// Leaves CreateInputMethodCustom to the base class, as 50-on does, and has the same factor of 1.5.
class InputMethodJISKana final : public InputMethod {
public:
    // FindFactory matches this value through GetId, so no other method may share it.
    static constexpr int kId = 1;

    int GetId() const override { return kId; }
    std::u16string GetName() const override { return u"JISかな"; }
    std::unique_ptr<InputCustom> CreateInputCustom() const override;
    std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const override;
    std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const override;
    double GetFactor() const override { return 1.5; }
};
