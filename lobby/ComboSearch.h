// The search of a drop-down list for an entry that begins with a text, as the lists of the
// lobby's dialogs select a remembered choice.
#pragma once

class QComboBox;
class QString;

class ComboSearch final {
public:
    // The index of the first entry after `after` (-1: from the first entry) that begins with
    // `prefix`, case ignored, wrapping round to the entries up to `after`; -1 when none does. An
    // empty prefix matches the first entry searched.
    static int FindPrefix(const QComboBox& combo, const QString& prefix, int after = -1);
};
