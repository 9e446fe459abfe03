// The writer of the internal form as Shift-JIS (code page 932) text.
#include "common/foundation/KanjiWriterSJIS.h"

void KanjiWriterSJIS::FromInternal(const std::string& internal, std::string& bytes) const {
    InternalToSJIS(internal, bytes);
}
