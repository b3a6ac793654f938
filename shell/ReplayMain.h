// The replay command lines of the program:
//   korvala --replay FILE                      the recording in the game window, at its pace
//   korvala --replay FILE --headless [--fast]  without a window; one JSON line of results
#pragma once

namespace korvala {

// -1 when the command line asks for no replay (the game starts as usual); otherwise the
// program's exit status: 0 the replay matched, 1 it did not, 2 it could not be played.
int ReplayMain(int argc, char** argv);

}  // namespace korvala
