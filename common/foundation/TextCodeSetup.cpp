// The start-up check that Shift-JIS conversion is available, and the text shown when it is not.
#include "common/foundation/TextCodeSetup.h"

#include "common/foundation/ShiftJISTable.h"

bool SetupTextCodes() {
    return ShiftJISTable::Get() != nullptr;
}
