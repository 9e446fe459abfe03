// The lobby's built-in icons: the program icon (128) and the two room icons (141, 142).
#pragma once

#include <QIcon>
#include <QPixmap>

// Read from the pictures built into the program (resources of type "ICON"). A picture that is
// missing or unreadable gives an empty icon. User-interface thread only (after QGuiApplication).
class LobbyIcons final {
public:
    static constexpr int kProgram = 128;
    static constexpr int kRoom = 141;
    static constexpr int kRoomLocked = 142;

    // The program icon at every built-in size (16, 32, 48 and 256 pixels).
    static QIcon Program();
    // The icon of resource `id` at 16 x 16.
    static QPixmap Small(int id);
};
