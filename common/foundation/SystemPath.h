// A path as the programs write it ("\" or "/" between parts) in the form the system takes, and the
// running program's own path.
#pragma once

#include <string>

// UTF-8 with every "\" turned into "/"; every call into the operating system takes this form.
std::string ToSystemPath(const std::u16string& path);

// The full path of the running program file (/proc/self/exe); empty when it cannot be read. Any
// thread.
std::u16string GetProgramPath();

// The folder that holds the running program file, ending with "/"; empty when it cannot be read.
// Any thread.
std::u16string GetProgramFolder();
