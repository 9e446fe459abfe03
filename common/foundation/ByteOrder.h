// The byte order of UTF-16 text.
#pragma once

enum class ByteOrder { BigEndian, LittleEndian };
