// The desktop programs' about box: the program's name, what it does and the maker's link.
#pragma once

#include <string>

class QWidget;

namespace AboutBox {

// Shows the about box modally: `caption` as its title, the program's name and what it does, and
// the maker's link `linkText` to `linkURL` (the static text named `linkControl`, as VersionDialog
// draws and opens it; the three become VersionDialog's process-wide values). User-interface
// thread only.
void Show(QWidget* parent, const std::u16string& caption, const std::u16string& programName,
          const std::u16string& description, int linkControl, const std::u16string& linkText,
          const std::u16string& linkURL);

} // namespace AboutBox
