// Fuzz target: the score file reader, fed the unscrambled CSV text (scrambled here first, so the
// fuzzer works on the text itself). Whatever loads must write and read back to the same entries.
#include "common/foundation/Crypt.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/core/Ranking.h"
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
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream file;
    Crypt(GameFixedValues::kScoreFileSeed).Encode(text, file);

    Ranking ranking;
    try {
        std::istringstream in(file.str());
        ranking.Read(in);
    } catch (const myexception&) {
        return 0;
    }
    std::ostringstream written;
    ranking.Write(written);
    Ranking again;
    std::istringstream in(written.str());
    again.Read(in);
    if (again.GetCount() != ranking.GetCount()) {
        std::abort();
    }
    for (std::size_t i = 0; i < ranking.GetCount(); ++i) {
        if (again.GetEntry(i).GetCheck() != ranking.GetEntry(i).GetCheck() ||
            again.GetEntry(i).GetInputMethodId() != ranking.GetEntry(i).GetInputMethodId()) {
            std::abort();
        }
    }
    return 0;
}
