// Runs the settings sheet for the program's settings step.
#include "game/program/SheetRunner.h"

#include "game/shell/CConfigSheet.h"

namespace SheetRunner {

bool Run(SetupApplication& application, bool host, bool replay, bool localPlay) {
    CConfigSheet* sheet = CConfigSheet::GetInstance();
    sheet->hostFlag = host;
    CConfigSheet::replayFlag = replay;
    CConfigSheet::localPlayFlag = localPlay;
    return sheet->Run(application);
}

void Free() {
    CConfigSheet::DeleteInstance();
}

} // namespace SheetRunner
