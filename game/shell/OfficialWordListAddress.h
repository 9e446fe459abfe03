// The address of the official word list in the answer of the maker's word location script.
#pragma once

#include <string>

// `body` is the answer as Shift-JIS text. Returns the address with blanks and line ends around it
// dropped, or empty when the answer is not exactly one plain http address ("http://" in lower
// case, a host, no blank or control character): the word list setting would otherwise take a
// file path or an address of another scheme from the network. Never throws; any thread.
std::u16string OfficialWordListAddress(const std::string& body);
