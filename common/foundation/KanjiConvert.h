// One-call conversions between text codes, and between wide strings and bytes.
#pragma once

#include <string>

// Code names are "SJIS", "JIS", "EUC" and "Unicode" (UCS-2 big-endian bytes without a byte-order
// mark), compared case-sensitively. Every function keeps no state between calls and may be called
// from any thread. Failures: KanjiReaderFactory::cant_convert or KanjiWriterFactory::cant_convert
// for an unknown name, KanjiReader::cant_convert or KanjiWriter::cant_convert for bytes or text
// that do not convert (all "Failed to convert string.").

// `bytes` in the code `from`, converted to the code `to`. No line ends or byte-order marks are
// involved.
std::string ConvertKanji(const std::string& bytes, const std::u16string& from, const std::u16string& to);

// As ConvertKanji, with the source code detected from the bytes. Detected UTF-16 of either byte
// order is still taken as big-endian pairs, a byte-order mark included as a character.
std::string ConvertKanjiAuto(const std::string& bytes, const std::u16string& to);

// With `shiftJIS` set, `bytes` are Shift-JIS (code page 932) text; without it they are UCS-2
// big-endian code units (an odd last byte is ignored).
std::u16string ToWide(const std::string& bytes, bool shiftJIS);

// With `shiftJIS` set, Shift-JIS (code page 932) bytes; without it UCS-2 big-endian bytes, two per
// code unit, high byte first, no mark and no terminator.
std::string ToNarrow(const std::u16string& text, bool shiftJIS);
