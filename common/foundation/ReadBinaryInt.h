// Reading a big- or little-endian integer of one to four bytes from a byte stream.
#pragma once

#include <cstdint>
#include <istream>

// Reads `count` bytes (1 to 4) in one read and combines them as unsigned values, the first byte
// most significant when `bigEndian` is set, least significant otherwise (no sign extension below
// four bytes). A short read throws file_error "File Error."; a count outside 1 to 4 throws
// exec_error "Exec Error." without reading.
std::int32_t ReadBinaryInt(std::istream& input, int count, bool bigEndian);
