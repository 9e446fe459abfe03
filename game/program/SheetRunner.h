// Runs the settings sheet for the program's settings step.
#pragma once

class SetupApplication;

namespace SheetRunner {

// Gives the sheet the set-up flags (host, replay chosen, local play), runs it once with
// `application` and returns what its run returns (false: the program is to end). What the sheet
// throws leaves it. Main window's thread.
bool Run(SetupApplication& application, bool host, bool replay, bool localPlay);

// Frees the sheet (at the end of the run, on the main window's thread).
void Free();

} // namespace SheetRunner
