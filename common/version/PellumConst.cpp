// The game's process-wide constants object.
#include "common/version/PellumConst.h"

// Keep kPlayerColorCount entries here, since GetPlayerColor throws for an index past the end.
PellumConst::PellumConst()
    : playerColors_{Color(245, 98, 5), Color(84, 230, 114), Color(195, 251, 13), Color(67, 179, 228),
                    Color(224, 57, 210)} {}

PellumConst* PellumConst::GetInstance() {
    // Initialised once, safely against concurrent first calls.
    static PellumConst instance;
    return &instance;
}

void PellumConst::SetOption(const std::u16string& name, const std::u16string& value) {
    std::lock_guard lock(optionsMutex_);
    options_[name] = value;
}

std::u16string PellumConst::GetOption(const std::u16string& name) {
    // Looking up an unknown name inserts it, so even this read needs the lock, which is held until
    // the result is copied.
    std::lock_guard lock(optionsMutex_);
    return options_[name];
}
