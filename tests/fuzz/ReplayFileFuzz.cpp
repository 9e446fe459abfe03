// Fuzz target: the replay file reader. The first byte chooses what the rest is: the stored file
// as it is (zlib stream and all), or the inflated content, compressed here first so that the
// fuzzer reaches the record parser. Whatever loads must save and load back to the same records.
// A reader kept from input to input (as the replay list's reader threads keep theirs) must take
// the same records as a holder's Load and fail where it fails.
#include "common/foundation/FileCoderCompress.h"
#include "common/version/PellumConst.h"
#include "game/message/MessageHolder.h"
#include "game/message/ReplayReader.h"
#include "platform/myexception.h"
#include "tests/game/message/ReplayTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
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

    static ReplayReader reader;
    std::vector<Entry> read;
    bool readWhole = true;
    try {
        std::istringstream in(file);
        reader.Inflate(in, MessageHolder::kMaxContentBytes);
        reader.ReadVersion();
        ReplayReader::Record record;
        while (reader.Next(record)) {
            std::optional<GameMessage> message = GameMessage::FromFields(
                record.kind, std::vector<std::int32_t>(record.fields, record.fields + record.fieldCount));
            if (!message) {
                std::abort(); // the reader gives well-formed records only
            }
            read.push_back({record.senderId, std::move(*message)});
        }
    } catch (const myexception&) {
        readWhole = false;
    }
    if (readWhole != loaded || read.size() != records.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (read[i].sender != records[i].sender || !(read[i].message == records[i].message)) {
            std::abort();
        }
    }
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
