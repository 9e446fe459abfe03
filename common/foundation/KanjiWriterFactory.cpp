// Making text-code writers by name.
#include "common/foundation/KanjiWriterFactory.h"

#include "common/foundation/KanjiWriterEUC.h"
#include "common/foundation/KanjiWriterJIS.h"
#include "common/foundation/KanjiWriterSJIS.h"
#include "common/foundation/KanjiWriterUnicode.h"

// Matches the name against the known codes in turn and hands the caller a new writer it owns, or
// throws when none fits.
std::unique_ptr<KanjiWriter> KanjiWriterFactory::Create(const std::u16string& name,
                                                        const std::string& lineEnd) {
    if (name == u"SJIS") {
        return std::make_unique<KanjiWriterSJIS>(lineEnd);
    }
    if (name == u"JIS") {
        return std::make_unique<KanjiWriterJIS>(lineEnd);
    }
    if (name == u"EUC") {
        return std::make_unique<KanjiWriterEUC>(lineEnd);
    }
    if (name == u"Unicode") {
        // The order given here shows up in WriteLine, which swaps the pairs; FromInternal still
        // gives big-endian bytes.
        return std::make_unique<KanjiWriterUnicode>(lineEnd, ByteOrder::LittleEndian);
    }
    throw cant_convert();
}
