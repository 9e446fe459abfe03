// The search of a drop-down list for an entry that begins with a text, as the lists of the
// lobby's dialogs select a remembered choice.
#include "lobby/ComboSearch.h"

#include <QComboBox>

int ComboSearch::FindPrefix(const QComboBox& combo, const QString& prefix, int after) {
    const int count = combo.count();
    for (int step = 1; step <= count; ++step) {
        const int index = (after + step + count) % count;
        if (combo.itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return -1;
}
