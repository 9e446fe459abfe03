// The pictures of the word list maker's tool bar buttons.
#include "word_tools/maker/TessikToolbar.h"

#include "word_tools/maker/TessikPictures.h"

#include <QImage>
#include <QPixmap>

// Looks up one picture per size, so "NEW" tries "NEW_24" and "NEW_48". A size that is absent or
// does not decode is skipped, leaving the icon with the other size alone.
QIcon TessikToolbarIcon(const std::u16string& name) {
    QIcon icon;
    for (const char16_t* size : {u"_24", u"_48"}) {
        const ResourceEntry* entry = TessikPictures().Find(u"TOOLBAR", name + size);
        if (entry == nullptr) {
            continue;
        }
        QImage image;
        if (image.loadFromData(entry->data, static_cast<int>(entry->size), "PNG")) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}
