// Fuzz target: the history file reader. What was read before a failure writes out, and the
// written file reads back and writes again to the same bytes.
#include "common/foundation/myexception.h"
#include "game/core/History.h"
#include "game/core/PellumConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The settings object registers the input methods that rows name.
    PellumConfig::GetInstance();
    History history;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        history.Read(in);
    } catch (const myexception&) {
    }
    std::ostringstream written;
    history.Write(written);

    History again;
    std::istringstream in(written.str());
    again.Read(in);
    std::ostringstream rewritten;
    again.Write(rewritten);
    if (rewritten.str() != written.str() || again.GetRecordCount() != history.GetRecordCount()) {
        std::abort();
    }
    return 0;
}
