// The folder of the running program.
#pragma once

#include <string>

// The folder that holds the running program file, ending with "/"; empty when the system does
// not tell it. Any thread.
std::u16string ProgramFolder();
