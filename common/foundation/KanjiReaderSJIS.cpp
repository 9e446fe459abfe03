// The reader of Shift-JIS (code page 932) text into the internal form.
#include "common/foundation/KanjiReaderSJIS.h"

void KanjiReaderSJIS::ToInternal(const std::string& bytes, std::string& internal) const {
    SJISToInternal(bytes, internal);
}
