// RIFF WAVE writer: a "fmt " chunk for PCM and one "data" chunk.
#include "assets/synth/WaveWriter.h"

#include <fstream>

#include "common/foundation/file_error.h"
#include "platform/Utf8.h"

namespace {

// Builds the whole file in memory, header first and then the samples, and writes it out in one go.
// The Put helpers emit the low byte first whatever the machine's own byte order, as RIFF requires.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

} // namespace

void WaveWriter::WriteMono16(const std::string& path, int sampleRate,
                             const std::vector<std::int16_t>& samples) {
    const std::uint16_t channels = 1;
    const std::uint16_t bits = 16;
    const std::uint16_t blockAlign = channels * bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size()) * blockAlign;

    std::string out;
    out += "RIFF";
    // Counts everything after this field: 100 samples make 200 data bytes, so 236 is stored and
    // the file is 244 bytes long.
    PutU32(out, 4 + (8 + 16) + (8 + dataBytes));
    out += "WAVE";
    out += "fmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, channels);
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    out += "data";
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) {
        PutU16(out, static_cast<std::uint16_t>(s));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    // Tested after close, so a failed open, write or final flush all end up here.
    if (!file) {
        throw file_error(FromUtf8(path) + u" に書き込めません。");
    }
}
