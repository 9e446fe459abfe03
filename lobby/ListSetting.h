// A list of texts kept in one setting (the alert keywords, the ignored handles).
#pragma once

#include <string>
#include <vector>

// The items are joined by the two characters backslash and "n", every backslash inside an item
// doubled; no separator follows the last item. Reading undoes that: a doubled backslash gives
// one, backslash "n" ends an item, a backslash before any other character (or at the very end) is
// dropped with that character, and the item in progress at the end is kept even when empty. An
// empty text is an empty list.
class ListSetting final {
public:
    static std::u16string Join(const std::vector<std::u16string>& items);
    static std::vector<std::u16string> Split(const std::u16string& text);
};
