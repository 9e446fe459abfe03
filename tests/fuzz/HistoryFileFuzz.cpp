// Fuzz target: the history file reader. What was read before a failure writes out, and the
// written file reads back and writes again to the same bytes.
#include "game/core/History.h"
#include "game/core/PellumConfig.h"
#include "platform/myexception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// The settings object registers the input methods that rows name; it is freed before the
// process's static objects (the method registry among them) go.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PellumConfig::GetInstance();
    std::atexit([] { PellumConfig::DeleteInstance(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
