// The pictures of the word list maker's tool bar buttons.
#pragma once

#include <QIcon>

#include <string>

// The button picture `name` ("NEW", "OPEN", "SAVE", "CUT", "COPY", "PASTE", "ADDWORD", "ABOUT")
// at 24 and 48 pixels, from the pictures built into the program; an empty icon for another name.
QIcon TessikToolbarIcon(const std::u16string& name);
