// One text carried to and from the clipboard as Unicode text.
#include "common/desktop/CacheText.h"

#include "common/foundation/memory_error.h"

#include <QMimeData>

#include <new>

void CacheText::CacheData(QMimeData& source) const {
    try {
        source.setText(QString::fromStdU16String(text_));
    } catch (const std::bad_alloc&) {
        throw memory_error();
    }
}

void CacheText::GetData(const QMimeData* data) {
    if (data == nullptr || !data->hasText()) {
        return;
    }
    text_ = data->text().toStdU16String();
}
