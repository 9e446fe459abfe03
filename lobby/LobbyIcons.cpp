// The lobby's built-in icons: the program icon (128) and the two room icons (141, 142).
#include "lobby/LobbyIcons.h"

#include "lobby/LobbyIconResources.h"

namespace {

QPixmap Picture(const ResourceEntry* entry) {
    QPixmap pixmap;
    // A null entry skips the load, so the caller gets a null pixmap, as it does when decoding
    // fails.
    if (entry != nullptr) {
        pixmap.loadFromData(entry->data, static_cast<uint>(entry->size), "PNG");
    }
    return pixmap;
}

} // namespace

QIcon LobbyIcons::Program() {
    QIcon icon;
    icon.addPixmap(Small(kProgram));
    for (const char16_t* name : {u"LOBBY32", u"LOBBY48", u"LOBBY256"}) {
        // QIcon ignores a null pixmap, so a missing picture drops only its own size and the others
        // stay usable.
        icon.addPixmap(Picture(LobbyIconResources().Find(u"ICON", name)));
    }
    return icon;
}

QPixmap LobbyIcons::Small(int id) {
    return Picture(LobbyIconResources().Find(u"ICON", id));
}
