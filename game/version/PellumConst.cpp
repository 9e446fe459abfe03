// The game's process-wide constants object.
#include "game/version/PellumConst.h"

PellumConst* PellumConst::GetInstance() {
    // Initialised once, safely against concurrent first calls.
    static PellumConst instance;
    return &instance;
}
