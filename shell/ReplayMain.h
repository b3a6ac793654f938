// The replay command lines of the program:
//   korvala --replay FILE                      the recording in the game window, at its pace
//   korvala --replay FILE --headless [--fast]  without a window; one JSON line of results
#pragma once

#include <string>

namespace korvala {

// Plays the replay in File; the program's exit status: 0 the replay matched, 1 it did
// not, 2 it could not be played (or --fast without --headless).
int ReplayMain(const std::string& File, bool Headless, bool Fast);

}  // namespace korvala
