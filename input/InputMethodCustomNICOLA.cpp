// The settings of NICOLA thumb-shift input: the two thumb keys.
#include "input/InputMethodCustomNICOLA.h"

#include "common/foundation/StringHelper.h"
#include "input/InputMethodDialogs.h"

// Keeps two key codes as ints, edits them through the installed dialogs and carries them as one
// byte each. The dialog works on copies, so a cancelled or unavailable dialog leaves both fields
// as they were.
void InputMethodCustomNICOLA::ShowConfigDialog() {
    InputMethodDialogs* dialogs = InputMethodDialogs::Get();
    if (dialogs == nullptr) {
        return;
    }
    int left = left_;
    int right = right_;
    if (dialogs->RunThumbKeyDialog(left, right) == InputMethodDialogs::kOk) {
        left_ = left;
        right_ = right;
    }
}

void InputMethodCustomNICOLA::Save(std::uint8_t* buffer, int& length) const {
    // A code above 255 does not survive the round trip: 300 (0x12C) is written as 0x2C and loads
    // as 44.
    buffer[0] = static_cast<std::uint8_t>(left_ & 0xFF);
    buffer[1] = static_cast<std::uint8_t>(right_ & 0xFF);
    length = 2;
}

void InputMethodCustomNICOLA::Load(const std::uint8_t* buffer, int length) {
    if (length < 2 || buffer == nullptr) {
        left_ = kDefaultLeft;
        right_ = kDefaultRight;
        return;
    }
    left_ = buffer[0];
    right_ = buffer[1];
}

std::u16string InputMethodCustomNICOLA::GetDescription() const {
    return u"左親指シフト[" + IntToString(left_) + u"]右親指シフト[" + IntToString(right_) + u"]";
}
