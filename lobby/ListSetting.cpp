// A list of texts kept in one setting (the alert keywords, the ignored handles).
#include "lobby/ListSetting.h"

std::u16string ListSetting::Join(const std::vector<std::u16string>& items) {
    std::u16string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += u"\\n";
        }
        for (char16_t c : items[i]) {
            text += c;
            if (c == u'\\') {
                text += u'\\';
            }
        }
    }
    return text;
}

std::vector<std::u16string> ListSetting::Split(const std::u16string& text) {
    std::vector<std::u16string> items;
    if (text.empty()) {
        return items;
    }
    std::u16string item;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            item += text[i];
            continue;
        }
        ++i; // the character after the backslash; a backslash at the very end is dropped
        if (i < text.size() && text[i] == u'\\') {
            item += u'\\';
        } else if (i < text.size() && text[i] == u'n') {
            items.push_back(std::move(item));
            item.clear();
        }
    }
    items.push_back(std::move(item));
    return items;
}
