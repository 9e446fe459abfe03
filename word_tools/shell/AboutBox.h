// The word list tools' about box.
#pragma once

#include <string>

class QWidget;

namespace AboutBox {

// Shows the about box modally: `caption` as its title, the program's name and what it does, and
// the maker's link (the static text named `linkControl`, as VersionDialog draws and opens it).
// User-interface thread only.
void Show(QWidget* parent, const std::u16string& caption, const std::u16string& programName,
          const std::u16string& description, int linkControl);

} // namespace AboutBox
