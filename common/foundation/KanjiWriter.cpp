// The base of the writers that turn the internal form into bytes of one text code.
#include "common/foundation/KanjiWriter.h"

#include "common/foundation/ShiftJISTable.h"

// Converts internal text to Shift-JIS, which the SJIS writer uses as it is and the JIS and EUC
// writers recode, and puts finished bytes plus the line end on a stream. Callers convert first and
// then write the line.
bool KanjiWriter::WriteLine(std::ostream& output, const std::string& bytes) {
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    output.write(lineEnd_.data(), static_cast<std::streamsize>(lineEnd_.size()));
    return !output.fail();
}

void KanjiWriter::InternalToSJIS(const std::string& internal, std::string& sjis) const {
    const ShiftJISTable* table = ShiftJISTable::Get();
    if (table == nullptr) {
        throw cant_convert();
    }
    const std::size_t start = sjis.size();
    const std::size_t units = internal.size() / 2;
    // Makes room for two bytes per unit, the most a code takes, and cuts back at the end: 00 41 30
    // 42 gets four bytes and keeps 41 82 A0.
    sjis.resize(start + units * 2);
    char* out = sjis.data() + start;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(internal.data());
    for (std::size_t i = 0; i < units; ++i, in += 2) {
        const std::uint16_t code = table->Encode(static_cast<char16_t>((in[0] << 8) | in[1]));
        if (code == 0) {
            sjis.resize(static_cast<std::size_t>(out - sjis.data()));
            throw cant_convert();
        }
        if (code >= 0x100) {
            *out++ = static_cast<char>(code >> 8);
        }
        *out++ = static_cast<char>(code & 0xFF);
    }
    sjis.resize(static_cast<std::size_t>(out - sjis.data()));
}
