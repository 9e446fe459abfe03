// Fuzz target: settings files as the settings store reads them, in any text form. Any bytes read
// or fail with exec_error only; what is read, written back in the programs' own form, reads again
// without an error and with the same sections and keys.
#include "common/foundation/IniFile.h"
#include "common/foundation/exec_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    IniFile file;
    try {
        file.Read(in);
    } catch (const exec_error&) {
        // A malformed section header; what was read before it stays and is written below.
    }
    std::ostringstream out;
    file.Write(out);
    const std::string written = out.str();
    if (written.size() % 2 != 0 || written.compare(0, 2, "\xFF\xFE") != 0) {
        std::abort();
    }
    std::istringstream back(written);
    IniFile again;
    try {
        again.Read(back);
    } catch (const exec_error&) {
        std::abort();
    }
    const IniFile::Sections& first = file.GetSections();
    const IniFile::Sections& second = again.GetSections();
    if (first.size() != second.size()) {
        std::abort();
    }
    for (auto a = first.begin(), b = second.begin(); a != first.end(); ++a, ++b) {
        if (a->first != b->first || a->second.size() != b->second.size()) {
            std::abort();
        }
        for (auto k = a->second.begin(), l = b->second.begin(); k != a->second.end(); ++k, ++l) {
            if (k->first != l->first) {
                std::abort();
            }
        }
    }
    return 0;
}
