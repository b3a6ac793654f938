// The mission script runner: steps entered and advanced by time, the launch queue.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// Not built yet: missions do not advance.
void TForm1::RunMissionScript() {}

}  // namespace korvala
