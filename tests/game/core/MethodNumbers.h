// The input method numbers as the score file and the play history store them.
#pragma once

inline constexpr int kQwerty = 0, kJISKana = 1, kNICOLA = 2, kDvorak = 4;
