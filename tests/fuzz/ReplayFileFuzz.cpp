// Fuzz target: the replay file reader. The first byte chooses what the rest is: the stored file
// as it is (zlib stream and all), or the inflated content, compressed here first so that the
// fuzzer reaches the record parser. Whatever loads must save and load back to the same records.
#include "common/foundation/FileCoderCompress.h"
#include "common/version/PellumConst.h"
#include "game/message/MessageHolder.h"
#include "platform/myexception.h"
#include "tests/game/message/ReplayTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using replay_test::Drain;
using replay_test::Entry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Version& version = PellumConst::GetInstance()->GetVersion();
    version.SetEffectiveVersion(version.GetCurrentVersion());
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0) {
        std::istringstream content(file);
        std::ostringstream packed;
        FileCoderCompress().Encode(content, packed);
        file = packed.str();
    }

    MessageHolder holder;
    bool loaded = true;
    try {
        std::istringstream in(file);
        holder.Load(in);
    } catch (const myexception&) {
        loaded = false;
    }
    // The records read, also before a failure, are whole messages.
    const std::vector<Entry> records = Drain(holder);
    if (!loaded) {
        return 0;
    }

    std::ostringstream saved;
    holder.Save(saved);
    MessageHolder again;
    std::istringstream in(saved.str());
    again.Load(in);
    const std::vector<Entry> reread = Drain(again);
    if (reread.size() != records.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (reread[i].sender != records[i].sender || !(reread[i].message == records[i].message)) {
            std::abort();
        }
    }
    return 0;
}
