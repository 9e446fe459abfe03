// The game program's icon, built into the program.
#include "game/program/ProgramIcon.h"

#include "game/program/QuellanIcons.h"

#include <QPixmap>

// Builds the icon from the built-in PNG resources at each call; a size that is not found or does
// not decode is skipped, so the icon may hold fewer sizes or none.
QIcon ProgramIcon() {
    QIcon icon;
    for (const char16_t* name : {u"ICON16", u"ICON32", u"ICON48", u"ICON256"}) {
        if (const ResourceEntry* entry = QuellanIcons().Find(u"ICON", name)) {
            QPixmap pixmap;
            if (pixmap.loadFromData(entry->data, static_cast<uint>(entry->size), "PNG")) {
                icon.addPixmap(pixmap);
            }
        }
    }
    return icon;
}
