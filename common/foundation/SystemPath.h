// A path as the programs write it ("\" or "/" between parts) in the form the system takes.
#pragma once

#include <string>

// UTF-8 with every "\" turned into "/"; every call into the operating system takes this form.
std::string ToSystemPath(const std::u16string& path);
