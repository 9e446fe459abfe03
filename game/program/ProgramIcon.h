// The game program's icon, built into the program.
#pragma once

#include <QIcon>

// The icon in its four sizes (16, 32, 48 and 256 pixels). User-interface thread.
QIcon ProgramIcon();
