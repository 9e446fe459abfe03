// The web address in the answer of one of the maker's lookup scripts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// `body` is the answer as Shift-JIS text. Returns the text with blanks and line ends around it
// dropped when it is exactly one plain web address of one of `schemes` (written in lower case
// before "://", with a host, and without blanks or control characters), else empty: an answer
// from the network must never make the program open a file, start another scheme's handler or
// send to a malformed address. Never throws; any thread.
//   WebAddressInAnswer(body, {u"http", u"https"})
std::u16string WebAddressInAnswer(const std::string& body,
                                  std::initializer_list<std::u16string_view> schemes);
